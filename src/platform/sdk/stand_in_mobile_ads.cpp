/*
 * Imitates the Google Mobile Ads SDK without a network: each load is planned up front and answered
 * after its latency, with either an ad object or an error. Full-screen ads are single-use objects
 * that pass themselves to the shared test screen and turn its callbacks into their own events. Ad
 * and initialisation callbacks go through one pair of methods that start on the SDK's thread and,
 * if so configured, hand over to the main thread. Banner views belong to the caller; the network
 * holds them weakly and syncs them with the banner layer every frame.
 */
#include "platform/sdk/stand_in_mobile_ads.h"

#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/sdk/banner_layer.h"
#include "platform/sdk/test_ad_screen.h"

namespace trailhead::sdk {
namespace {

constexpr const char* NetworkName = "Google Mobile Ads";
constexpr const char* ErrorDomain = "com.google.android.gms.ads";

// What each shown ad earns, in micro-units of US dollars: fixed, so that runs repeat.
AdValue PaidFor(AdKind kind) {
  // Micro-units are millionths, so 12000 is 0.012 dollars and 300 is 0.0003.
  const std::int64_t micros = kind == AdKind::Rewarded  ? 12000
                              : kind == AdKind::AppOpen ? 4000
                              : kind == AdKind::Banner  ? 300
                                                        : 8000;
  return {AdValue::PrecisionType::Estimated, micros, "USD"};
}

// This network's rewarded ads are rewarded interstitials, although they are planned and timed as
// AdKind::Rewarded.
const char* KindTitle(AdKind kind) {
  return kind == AdKind::Rewarded ? "Rewarded interstitial" : AdKindTitle(kind);
}

// One loaded full-screen ad of the stand-in; `Base` is the kind's interface.
template <class Base>
class StandInAd : public Base, public std::enable_shared_from_this<StandInAd<Base>> {
 public:
  StandInAd(StandInMobileAds& network, std::string adUnitId, ResponseInfo response, AdKind kind)
      : network_(network),
        adUnitId_(std::move(adUnitId)),
        response_(std::move(response)),
        kind_(kind) {}

  // The state only moves away from Loaded, to Shown or Destroyed, so an ad that can't be shown now
  // never can be again.
  bool CanShowAd() const override { return state_ == State::Loaded; }
  // Changes the state and nothing else. After it, a further Show reports the ad as destroyed, even
  // if it had been shown before.
  void Destroy() override { state_ = State::Destroyed; }
  ResponseInfo GetResponseInfo() const override { return response_; }
  std::string GetAdUnitID() const override { return adUnitId_; }

 protected:
  // Needs the ad to be owned by a shared_ptr, which Load ensures with make_shared;
  // shared_from_this throws otherwise. `self` travels with the events, so the ad outlives a caller
  // that lets go of it right after Show. Failures arrive as events, not as a return value.
  void ShowWith(std::function<void()> rewardEarned) {
    auto self = this->shared_from_this();
    if (state_ != State::Loaded) {
      const std::string why =
          state_ == State::Shown ? "The ad has already been shown." : "The ad has been destroyed.";
      network_.Raise([self, why] {
        self->OnAdFullScreenContentFailed.Invoke({1, ErrorDomain, why});
      });
      return;
    }
    // Set before the screen is asked, so an ad refused because another one is showing is used up
    // too: that call reports code 3, the next one code 1.
    state_ = State::Shown;
    if (!network_.ShowFullScreen(self, kind_, std::move(rewardEarned))) {
      network_.Raise([self] {
        self->OnAdFullScreenContentFailed.Invoke(
            {3, ErrorDomain, "Another full-screen ad is already showing."});
      });
    }
  }

 private:
  enum class State { Loaded, Shown, Destroyed };
  StandInMobileAds& network_;
  std::string adUnitId_;
  ResponseInfo response_;
  AdKind kind_;
  State state_ = State::Loaded;
};

class StandInInterstitial final : public StandInAd<InterstitialAd> {
 public:
  using StandInAd::StandInAd;
  // No reward callback, so ShowFullScreen has nothing to raise if the screen reports a reward.
  void Show() override { ShowWith(nullptr); }
};

class StandInAppOpen final : public StandInAd<AppOpenAd> {
 public:
  using StandInAd::StandInAd;
  void Show() override { ShowWith(nullptr); }
};

class StandInRewarded final : public StandInAd<RewardedInterstitialAd> {
 public:
  using StandInAd::StandInAd;
  void Show(std::function<void(Reward)> userRewardEarnedCallback) override {
    // Wrapping fixes the reward at 1 "coins" and leaves ShowWith with a plain callback. The
    // wrapper is never empty, so the caller's own callback has to be tested inside it.
    ShowWith([callback = std::move(userRewardEarnedCallback)] {
      if (callback) callback(Reward{"coins", 1.0});
    });
  }
};

BannerSlot SlotOf(AdPosition position) {
  switch (position) {
    case AdPosition::Bottom:
      return BannerSlot::Bottom;
    case AdPosition::TopLeft:
      return BannerSlot::TopLeft;
    case AdPosition::TopRight:
      return BannerSlot::TopRight;
    case AdPosition::BottomLeft:
      return BannerSlot::BottomLeft;
    case AdPosition::BottomRight:
      return BannerSlot::BottomRight;
    case AdPosition::Center:
      return BannerSlot::Center;
    case AdPosition::Top:
      break;
  }
  return BannerSlot::Top;
}

// A banner of the stand-in: loaded on the SDK's thread, drawn by the banner layer from the
// main thread's next frame.
class StandInBanner final : public BannerView, public std::enable_shared_from_this<StandInBanner> {
 public:
  StandInBanner(StandInMobileAds& network, std::string key, BannerLook look)
      : network_(network), key_(std::move(key)), look_(std::move(look)) {}
  // Takes the bar down when the last owner lets go without calling Destroy.
  ~StandInBanner() override { Destroy(); }

  // May be called again to reload. A failure only raises its event and leaves `loaded_` alone, so
  // a banner that is already up stays. Success sets the flag, and the next Sync places the bar.
  void LoadAd(const AdRequest& /*request*/) override {
    if (destroyed_) return;
    const PlannedLoad plan = network_.Plan(look_.adUnitId, AdKind::Banner);
    // Keeps the view alive until the answer has been delivered, even if the caller drops it
    // meanwhile.
    auto self = shared_from_this();
    auto loaded = loaded_;
    if (plan.failure) {
      const LoadAdError error = StandInMobileAds::ErrorFor(plan);
      network_.RaiseAfter(plan.latencySeconds,
                          [self, error] { self->OnBannerAdLoadFailed.Invoke(error); });
      return;
    }
    const AdValue paid = PaidFor(AdKind::Banner);
    // The flag is set before the events, inside the raised task, so it is written on whichever
    // thread RaiseAfter delivers to; hence the atomic. Impression and payment follow each
    // successful load, whether or not the banner is shown.
    network_.RaiseAfter(plan.latencySeconds, [self, loaded, paid] {
      loaded->store(true);
      self->OnBannerAdLoaded.Invoke();
      self->OnAdImpressionRecorded.Invoke();
      self->OnAdPaid.Invoke(paid);
    });
  }
  void Show() override { shown_ = true; }
  void Hide() override { shown_ = false; }
  // Final: later loads and syncs return at once, and a second call does nothing. The layer is
  // asked to remove the bar only if Sync had placed it.
  void Destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    if (placed_) network_.banners().Remove(key_);
    placed_ = false;
  }
  // Asks the layer rather than `look_`, whose sizes may be -1 for full width or automatic height.
  float GetHeightInPixels() const override { return network_.banners().PixelSize(key_).y; }
  float GetWidthInPixels() const override { return network_.banners().PixelSize(key_).x; }

  // Main thread, each frame: the bar follows the load and the show and hide calls.
  void Sync() {
    if (destroyed_) return;
    const bool visible = shown_ && loaded_->load();
    // Placed once; later loads keep the same bar.
    if (!placed_ && loaded_->load()) {
      network_.banners().Put(key_, look_);
      placed_ = true;
    }
    if (placed_ && network_.banners().visible(key_) != visible)
      network_.banners().SetVisible(key_, visible);
  }

 private:
  StandInMobileAds& network_;
  std::string key_;
  BannerLook look_;
  // Written by the SDK's thread, read by the main thread.
  std::shared_ptr<std::atomic<bool>> loaded_ = std::make_shared<std::atomic<bool>>(false);
  bool shown_ = true;
  bool destroyed_ = false;
  bool placed_ = false;
};

}  // namespace

StandInMobileAds::StandInMobileAds(engine::Engine& engine, const StandInSettings& settings,
                                   TestAdScreen& screen, BannerLayer& banners)
    : engine_(engine),
      screens_(settings.screens),
      screen_(screen),
      banners_(banners),
      planner_(settings.mobileAds, settings.seed),
      thread_(engine.workers()),
      adapters_(settings.mobileAds.adapters),
      initLatency_(settings.mobileAds.initLatencySeconds),
      initFails_(settings.mobileAds.initFails) {}

StandInMobileAds::~StandInMobileAds() = default;

void StandInMobileAds::SetiOSAppPauseOnBackground(bool pause) { iOSPause_ = pause; }

// Read when an event is raised, not when it is delivered, so events already waiting keep their
// earlier route.
void StandInMobileAds::SetRaiseAdEventsOnMainThread(bool onMainThread) {
  mainThreadEvents_ = onMainThread;
}

void StandInMobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
  configuration_ = configuration;
}

// Goes through the SDK's thread even when the main thread is the target, so an event never runs
// inside the call that raised it. The task holds a copy of `owner_` and doesn't touch `this`; it
// is mutable so that the event can be moved on.
void StandInMobileAds::Raise(std::function<void()> event) {
  if (!mainThreadEvents_) return thread_.Post(std::move(event));
  thread_.Post([owner = owner_, event = std::move(event)]() mutable {
    engine::MainThreadQueue::Instance().Enqueue(owner, std::move(event));
  });
}

// As Raise, with the delay spent before the main-thread queue is reached, so delivery there comes
// after the delay plus the wait in the queue.
void StandInMobileAds::RaiseAfter(double seconds, std::function<void()> event) {
  if (!mainThreadEvents_) return thread_.PostAfter(seconds, std::move(event));
  thread_.PostAfter(seconds, [owner = owner_, event = std::move(event)]() mutable {
    engine::MainThreadQueue::Instance().Enqueue(owner, std::move(event));
  });
}

// A failure answers with no status and leaves IsInitialized false. Adapters that aren't ready
// don't make it fail; they are only marked in the status map. Repeated calls aren't filtered, and
// each gets its own answer.
void StandInMobileAds::Initialize(
    std::function<void(std::optional<InitializationStatus>)> onComplete) {
  if (initFails_) {
    engine::Log::Error("Google Mobile Ads stand-in: initialisation fails, as the settings ask");
    RaiseAfter(initLatency_, [onComplete = std::move(onComplete)] {
      if (onComplete) onComplete(std::nullopt);
    });
    return;
  }
  InitializationStatus status;
  // Whole milliseconds, rounded down and the same for each adapter: 0.25 seconds gives 250.
  const int latency = static_cast<int>(initLatency_ * 1000.0);
  for (const auto& [name, ready] : adapters_) {
    status.adapterStatusMap[name] = {ready ? AdapterState::Ready : AdapterState::NotReady,
                                     ready ? "Ready" : "Adapter not ready (stand-in setting)",
                                     latency};
  }
  // Captures the shared flag instead of `this`, and sets it before the callback so that code in
  // there already sees the SDK as initialised.
  RaiseAfter(initLatency_, [initialized = initialized_, onComplete = std::move(onComplete),
                            status = std::move(status)] {
    initialized->store(true);
    if (onComplete) onComplete(status);
  });
}

bool StandInMobileAds::IsInitialized() const { return initialized_->load(); }

// A wrong format outranks the planned failure. Network errors and timeouts share code 2, so only
// the message tells them apart.
LoadAdError StandInMobileAds::ErrorFor(const PlannedLoad& plan) {
  LoadAdError error;
  error.domain = ErrorDomain;
  if (plan.wrongKind) {
    error.code = 1;
    error.message = "Invalid request: the ad unit serves another ad format.";
    return error;
  }
  switch (plan.failure.value_or(LoadFailure::Internal)) {
    case LoadFailure::NoFill:
      error.code = 3;
      error.message = "No fill.";
      break;
    case LoadFailure::NetworkError:
      error.code = 2;
      error.message = "Network error.";
      break;
    case LoadFailure::Timeout:
      error.code = 2;
      error.message = "Network request timed out.";
      break;
    case LoadFailure::Internal:
      error.code = 0;
      error.message = "Internal error.";
      break;
  }
  return error;
}

ResponseInfo StandInMobileAds::NextResponse() {
  ++responses_;
  std::string adapter = "com.google.ads.mediation.StandInAdapter";
  for (const auto& [name, ready] : adapters_) {
    if (ready) {
      adapter = name;
      break;
    }
  }
  return {"stand-in-response-" + std::to_string(responses_), adapter};
}

// The callback gets either an ad and no error, or null and an error. The ad is built now, on the
// calling thread, and waits inside the task for the latency to pass; with an empty callback it is
// simply released. It keeps a reference to this network, which must therefore outlive it.
template <class Ad, class Concrete>
void StandInMobileAds::Load(const std::string& adUnitId, AdKind kind, AdLoadCallback<Ad> onLoaded) {
  ++loads_;
  const PlannedLoad plan = planner_.Plan(adUnitId, kind);
  if (plan.failure) {
    RaiseAfter(plan.latencySeconds, [onLoaded = std::move(onLoaded), error = ErrorFor(plan)] {
      if (onLoaded) onLoaded(nullptr, error);
    });
    return;
  }
  std::shared_ptr<Ad> ad = std::make_shared<Concrete>(*this, adUnitId, NextResponse(), kind);
  // Mutable so that the ad can be moved out, leaving the callback's receiver as its owner.
  RaiseAfter(plan.latencySeconds, [onLoaded = std::move(onLoaded), ad = std::move(ad)]() mutable {
    if (onLoaded) onLoaded(std::move(ad), std::nullopt);
  });
}

void StandInMobileAds::LoadInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                          AdLoadCallback<InterstitialAd> onLoaded) {
  Load<InterstitialAd, StandInInterstitial>(adUnitId, AdKind::Interstitial, std::move(onLoaded));
}

void StandInMobileAds::LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                                  AdLoadCallback<RewardedInterstitialAd> onLoaded) {
  Load<RewardedInterstitialAd, StandInRewarded>(adUnitId, AdKind::Rewarded, std::move(onLoaded));
}

void StandInMobileAds::LoadAppOpenAd(const std::string& adUnitId, const AdRequest&,
                                     AdLoadCallback<AppOpenAd> onLoaded) {
  Load<AppOpenAd, StandInAppOpen>(adUnitId, AdKind::AppOpen, std::move(onLoaded));
}

std::shared_ptr<BannerView> StandInMobileAds::CreateBannerView(const std::string& adUnitId,
                                                               AdSize size, AdPosition position) {
  BannerLook look;
  look.network = NetworkName;
  look.adUnitId = adUnitId;
  look.widthDp = size.width == AdSize::FullWidth ? -1 : size.width;
  look.heightDp = size.height == AdSize::AutoHeight ? -1 : size.height;
  look.slot = SlotOf(position);
  // Keeps both markers negative, so that no real size can be taken for full width or automatic
  // height.
  static_assert(AdSize::FullWidth < 0 && AdSize::AutoHeight < 0);
  auto banner = std::make_shared<StandInBanner>(
      *this, "A/" + std::to_string(bannerViews_.size()) + "/" + adUnitId, std::move(look));
  // Held weakly: the caller's pointer decides how long the banner lives.
  bannerViews_.push_back(banner);
  return banner;
}

// Drops views their owners have released, then syncs the rest. The downcast holds because
// CreateBannerView puts nothing but StandInBanner objects in the list.
void StandInMobileAds::BeginFrame() {
  std::erase_if(bannerViews_, [](const std::weak_ptr<BannerView>& view) { return view.expired(); });
  for (const auto& weak : bannerViews_) {
    if (auto view = weak.lock()) static_cast<StandInBanner&>(*view).Sync();
  }
}

// Raised directly in the caller's call, without the detour through Raise.
void StandInMobileAds::ApplicationPaused(bool paused) {
  AppStateChanged.Invoke(paused ? AppState::Background : AppState::Foreground);
}

// Returns false when the screen refuses the ad, which ShowWith turns into a failure event. The
// listeners share ownership of the ad, so it stays alive while the screen holds them.
bool StandInMobileAds::ShowFullScreen(const std::shared_ptr<FullScreenAd>& ad, AdKind kind,
                                      std::function<void()> rewardEarned) {
  TestAd shown;
  shown.network = NetworkName;
  shown.kindTitle = KindTitle(kind);
  shown.adUnitId = ad->GetAdUnitID();
  shown.rewarded = kind == AdKind::Rewarded;
  shown.closeAfterSeconds = screens_.closeAfterSeconds;
  shown.countdownSeconds = kind == AdKind::Rewarded  ? screens_.rewardedSeconds
                           : kind == AdKind::AppOpen ? screens_.appOpenSeconds
                                                     : screens_.interstitialSeconds;
  TestAdListener listener;
  const AdValue paid = PaidFor(kind);
  // One task for all three keeps opened, impression and paid in this order.
  listener.opened = [this, ad, paid] {
    Raise([ad, paid] {
      ad->OnAdFullScreenContentOpened.Invoke();
      ad->OnAdImpressionRecorded.Invoke();
      ad->OnAdPaid.Invoke(paid);
    });
  };
  // The callback is copied into Raise, since a lambda that isn't mutable can't move its captures;
  // it is empty for ads without a reward.
  listener.rewardEarned = [this, rewardEarned = std::move(rewardEarned)] {
    if (rewardEarned) Raise(rewardEarned);
  };
  listener.closed = [this, ad] { Raise([ad] { ad->OnAdFullScreenContentClosed.Invoke(); }); };
  return screen_.Show(std::move(shown), std::move(listener));
}

}  // namespace trailhead::sdk
