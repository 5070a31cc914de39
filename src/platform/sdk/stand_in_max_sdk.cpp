/*
 * Imitates the AppLovin MAX SDK without a network: loads are planned on the main thread, wait out
 * their latency on the SDK's thread and end by writing the unit's state and raising an event
 * there. That state and the initialised flag are shared between the two threads under one mutex,
 * which is released before load and initialisation results are raised. Full-screen ads must be
 * loaded before each show and go to the test screen, whose callbacks become events. Banners are
 * polled: each frame compares what was asked for with what has loaded and moves the banner layer
 * to match. Initialisation has to finish before loads or banners are accepted.
 */
#include "platform/sdk/stand_in_max_sdk.h"

#include <cctype>
#include <utility>

#include "platform/engine/log.h"
#include "platform/sdk/banner_layer.h"
#include "platform/sdk/stand_in_ad_sdks.h"
#include "platform/sdk/test_ad_screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_colors.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::sdk {
namespace {

using ui::UiColors;
using ui::UiFactory;

constexpr const char* NetworkName = "AppLovin MAX";
// Also fixes where the debugger cuts the tail of the key, so the check and the masking must keep
// using the same length.
constexpr std::size_t KeyLength = 86;

// Interstitial leaves the switch and shares the final return, so a value outside the enum reads
// "INTER" too. Having no default lets compilers that check switches point out a newly added kind.
const char* FormatOf(AdKind kind) {
  switch (kind) {
    case AdKind::Rewarded:
      return "REWARDED";
    case AdKind::AppOpen:
      return "APPOPEN";
    case AdKind::Banner:
      return "BANNER";
    case AdKind::Interstitial:
      break;
  }
  return "INTER";
}

double RevenueOf(AdKind kind) {
  return kind == AdKind::Rewarded  ? 0.012
         : kind == AdKind::AppOpen ? 0.004
         : kind == AdKind::Banner  ? 0.0003
                                   : 0.008;
}

// A unit of the wrong format outranks the planned failure, so it gets InvalidAdUnitId whatever
// `failure` holds. The callers ask only when `plan.failure` is set; the fallback to Internal keeps
// the switch defined without one.
MaxErrorInfo ErrorFor(const PlannedLoad& plan) {
  MaxErrorInfo error;
  if (plan.wrongKind) {
    error.code = MaxErrorCode::InvalidAdUnitId;
    error.message = "The ad unit serves another ad format.";
    return error;
  }
  switch (plan.failure.value_or(LoadFailure::Internal)) {
    case LoadFailure::NoFill:
      error.code = MaxErrorCode::NoFill;
      error.message = "No Fill";
      break;
    case LoadFailure::NetworkError:
      error.code = MaxErrorCode::NoNetwork;
      error.message = "No network connection";
      break;
    case LoadFailure::Timeout:
      error.code = MaxErrorCode::NetworkTimeout;
      error.message = "Network timeout";
      break;
    case LoadFailure::Internal:
      error.code = MaxErrorCode::AdLoadFailed;
      error.message = "Ad load failed";
      break;
  }
  return error;
}

// The layer is given a single centre slot, so CenterLeft and CenterRight collapse into it.
// TopCenter is what remains after the switch.
BannerSlot SlotOf(MaxBannerPosition position) {
  switch (position) {
    case MaxBannerPosition::TopLeft:
      return BannerSlot::TopLeft;
    case MaxBannerPosition::TopRight:
      return BannerSlot::TopRight;
    case MaxBannerPosition::Centered:
    case MaxBannerPosition::CenterLeft:
    case MaxBannerPosition::CenterRight:
      return BannerSlot::Center;
    case MaxBannerPosition::BottomLeft:
      return BannerSlot::BottomLeft;
    case MaxBannerPosition::BottomCenter:
      return BannerSlot::Bottom;
    case MaxBannerPosition::BottomRight:
      return BannerSlot::BottomRight;
    case MaxBannerPosition::TopCenter:
      break;
  }
  return BannerSlot::TopCenter;
}

// The object must already have a RectTransform, as the pointer is dereferenced without a check.
ui::RectTransform& Rect(engine::GameObject& object) {
  return *object.GetComponent<ui::RectTransform>();
}

// `hex` carries its own "#", as in "#4CAF50". The text goes in unescaped, so tags inside it would
// be read as tags.
std::string Colored(const std::string& text, const char* hex) {
  return std::string("<color=") + hex + ">" + text + "</color>";
}

}  // namespace

// `screens_` and `network_` are copies, so changing the settings afterwards has no effect on this
// object. Nothing is posted until InitializeSdk.
StandInMaxSdk::StandInMaxSdk(engine::Engine& engine, const StandInSettings& settings,
                             TestAdScreen& screen, BannerLayer& banners)
    : engine_(engine),
      screens_(settings.screens),
      screen_(screen),
      banners_(banners),
      // A seed of its own, so that one network's loads do not shift the other's chances.
      planner_(settings.max, settings.seed ^ 0x9E3779B97F4A7C15ULL),
      thread_(engine.workers()),
      network_(settings.max) {}

StandInMaxSdk::~StandInMaxSdk() = default;

// Counts bytes, so a key with a multi-byte character can't pass. The cast matters because isalnum
// is undefined for negative values, which a plain char can hold.
bool StandInMaxSdk::IsWellFormedKey(const std::string& key) {
  if (key.size() != KeyLength) return false;
  for (const char c : key) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-') return false;
  }
  return true;
}

// Only stores the key; InitializeSdk judges it. A key set after that call changes the debugger's
// key line but not the outcome of the initialisation.
void StandInMaxSdk::SetSdkKey(const std::string& sdkKey) { key_ = sdkKey; }

// The first call settles the outcome for good: `initStarted_` is never cleared, so a failed
// initialisation can't be retried on the same object. The result is decided here but becomes
// visible only after the configured latency.
void StandInMaxSdk::InitializeSdk() {
  if (initStarted_) {
    engine::Log::Warning("AppLovin MAX stand-in: InitializeSdk called again; ignored");
    return;
  }
  initStarted_ = true;
  bool succeeds = !network_.initFails;
  // A malformed key fails the initialisation even when the settings let it succeed, and its
  // message takes precedence when both would fail.
  if (!IsWellFormedKey(key_)) {
    engine::Log::Error("AppLovin MAX stand-in: the SDK key is malformed (" +
                       std::to_string(key_.size()) +
                       " characters; a key is 86 letters, digits and hyphens); the SDK does not "
                       "initialise");
    succeeds = false;
  } else if (!succeeds) {
    engine::Log::Error("AppLovin MAX stand-in: initialisation fails, as the settings ask");
  }
  // The flag is set before the event, so a handler that starts loading at once finds the SDK
  // initialised. The inner block ends the lock first: a handler that calls IsInitialized or a load
  // would otherwise deadlock on the same non-recursive mutex.
  thread_.PostAfter(network_.initLatencySeconds, [this, succeeds] {
    {
      std::lock_guard lock(mutex_);
      initialized_ = succeeds;
    }
    OnSdkInitializedEvent.Invoke({succeeds, succeeds ? "US" : ""});
  });
}

// Takes the mutex itself, so it must not be called with `mutex_` already held.
bool StandInMaxSdk::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

// Banner would fall through to the interstitial events. Load and Show are only called with the
// three full-screen kinds; banner code uses the `Banner` events directly.
MaxFullScreenAdEvents& StandInMaxSdk::EventsOf(AdKind kind) {
  return kind == AdKind::Rewarded ? Rewarded : kind == AdKind::AppOpen ? AppOpen : Interstitial;
}

// Names the first ready adapter in the settings' iteration order, or "AppLovin" when none is
// ready. It takes no lock and reads only the settings copy and its arguments, which is why Load
// may call it while holding the mutex.
MaxAdInfo StandInMaxSdk::InfoFor(AdKind kind, const std::string& adUnitId,
                                 const std::string& placement) const {
  MaxAdInfo info;
  info.adUnitIdentifier = adUnitId;
  info.adFormat = FormatOf(kind);
  for (const auto& [name, ready] : network_.adapters) {
    if (ready) {
      info.networkName = name;
      break;
    }
  }
  if (info.networkName.empty()) info.networkName = "AppLovin";
  info.networkPlacement = "stand-in-placement";
  info.placement = placement;
  info.creativeIdentifier = "stand-in-creative-" + std::string(FormatOf(kind));
  info.revenue = RevenueOf(kind);
  info.revenuePrecision = "estimated";
  return info;
}

// A call ends in one of four ways: refused before initialisation, absorbed by a load in flight,
// answered again for an ad that is still ready, or planned as a new load. Answers are posted, so
// no handler runs inside the caller's own call.
void StandInMaxSdk::Load(AdKind kind, const std::string& adUnitId) {
  const UnitKey key{kind, adUnitId};
  MaxFullScreenAdEvents& events = EventsOf(kind);
  {
    std::lock_guard lock(mutex_);
    // Creates the entry on first use, so from here on the debugger lists the unit, even if the
    // load is refused below.
    UnitState& state = units_[key];
    // The refused attempt counts as a load, but `loading` stays false, so the same unit can be
    // tried again once the SDK is up.
    if (!initialized_) {
      ++state.loads;
      state.lastError = "SDK not initialised";
      thread_.Post([&events, adUnitId] {
        events.OnAdLoadFailedEvent.Invoke(
            adUnitId, {MaxErrorCode::Unspecified, "The SDK is not initialized.", 0, ""});
      });
      return;
    }
    // One load per unit at a time, as the real SDK: the one in flight answers.
    if (state.loading) return;
    // Repeats the loaded event without asking the planner, so the load count and the planned
    // sequence stay as they were.
    if (state.ready) {
      thread_.Post([&events, adUnitId, info = InfoFor(kind, adUnitId, "")] {
        events.OnAdLoadedEvent.Invoke(adUnitId, info);
      });
      return;
    }
    // Set before the task is posted; otherwise a short latency could let the answer clear the flag
    // first and leave the unit loading forever.
    state.loading = true;
    ++state.loads;
  }
  // Planned outside the lock, because the planner belongs to the main thread. The result is fixed
  // now; only its delivery waits for the latency.
  const PlannedLoad plan = planner_.Plan(adUnitId, kind);
  const MaxAdInfo info = InfoFor(kind, adUnitId, "");
  // State first, event second: a handler that asks whether the ad is ready gets the new answer,
  // and one that loads again after a failure isn't turned away as still loading. The events are
  // raised after the lock has ended because such handlers take it themselves.
  thread_.PostAfter(plan.latencySeconds, [this, &events, key, plan, info] {
    std::optional<MaxErrorInfo> error;
    if (plan.failure) error = ErrorFor(plan);
    {
      std::lock_guard lock(mutex_);
      UnitState& state = units_[key];
      state.loading = false;
      state.ready = !error;
      state.lastError = error ? MaxErrorCodeName(error->code) : "";
    }
    if (error)
      events.OnAdLoadFailedEvent.Invoke(key.second, *error);
    else
      events.OnAdLoadedEvent.Invoke(key.second, info);
  });
}

// Uses find rather than the index operator, so merely asking about a unit doesn't add it to the
// debugger's list.
bool StandInMaxSdk::IsReady(AdKind kind, const std::string& adUnitId) const {
  std::lock_guard lock(mutex_);
  const auto it = units_.find({kind, adUnitId});
  return it != units_.end() && it->second.ready;
}

// Both refusals come before the ad is spent. If unit A is ready while another ad is on screen, A
// gets FullscreenAdAlreadyShowing, stays ready and can be shown later without a new load.
void StandInMaxSdk::Show(AdKind kind, const std::string& adUnitId, const std::string& placement) {
  MaxFullScreenAdEvents& events = EventsOf(kind);
  const MaxAdInfo info = InfoFor(kind, adUnitId, placement);
  // `message` is kept as a bare pointer and read after Show has returned, so pass string literals
  // only.
  const auto fail = [this, &events, adUnitId, info](MaxErrorCode code, const char* message) {
    thread_.Post([&events, adUnitId, info, code, message] {
      events.OnAdDisplayFailedEvent.Invoke(adUnitId, {code, message, 0, ""}, info);
    });
  };
  if (!IsReady(kind, adUnitId)) return fail(MaxErrorCode::FullscreenAdNotReady, "Ad not ready");
  if (screen_.showing())
    return fail(MaxErrorCode::FullscreenAdAlreadyShowing, "Another ad is already showing");
  {
    // The ad is used up here, before the screen opens, so the next show needs a new load. IsReady
    // above has already released the mutex, so taking it again can't deadlock.
    std::lock_guard lock(mutex_);
    UnitState& state = units_[{kind, adUnitId}];
    state.ready = false;
    ++state.shown;
  }
  TestAd shown;
  shown.network = NetworkName;
  shown.kindTitle = AdKindTitle(kind);
  shown.adUnitId = adUnitId;
  shown.rewarded = kind == AdKind::Rewarded;
  shown.closeAfterSeconds = screens_.closeAfterSeconds;
  shown.countdownSeconds = kind == AdKind::Rewarded  ? screens_.rewardedSeconds
                           : kind == AdKind::AppOpen ? screens_.appOpenSeconds
                                                     : screens_.interstitialSeconds;
  TestAdListener listener;
  // Displayed and revenue travel in one task, which keeps them in that order and next to each
  // other.
  listener.opened = [this, &events, adUnitId, info] {
    thread_.Post([&events, adUnitId, info] {
      events.OnAdDisplayedEvent.Invoke(adUnitId, info);
      events.OnAdRevenuePaidEvent.Invoke(adUnitId, info);
    });
  };
  // The reward is fixed at 1 "coins"; `info` carries the placement that was given to Show.
  listener.rewardEarned = [this, adUnitId, info] {
    thread_.Post([this, adUnitId, info] {
      Rewarded.OnAdReceivedRewardEvent.Invoke(adUnitId, MaxReward{"coins", 1}, info);
    });
  };
  listener.closed = [this, &events, adUnitId, info] {
    thread_.Post([&events, adUnitId, info] { events.OnAdHiddenEvent.Invoke(adUnitId, info); });
  };
  screen_.Show(std::move(shown), std::move(listener));
}

void StandInMaxSdk::LoadInterstitial(const std::string& adUnitId) {
  Load(AdKind::Interstitial, adUnitId);
}
bool StandInMaxSdk::IsInterstitialReady(const std::string& adUnitId) const {
  return IsReady(AdKind::Interstitial, adUnitId);
}
// The custom data is accepted for the interface's sake and appears in no event. The rewarded and
// app-open versions do the same.
void StandInMaxSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                     const std::string& /*customData*/) {
  Show(AdKind::Interstitial, adUnitId, placement);
}
void StandInMaxSdk::LoadRewardedAd(const std::string& adUnitId) {
  Load(AdKind::Rewarded, adUnitId);
}
bool StandInMaxSdk::IsRewardedAdReady(const std::string& adUnitId) const {
  return IsReady(AdKind::Rewarded, adUnitId);
}
void StandInMaxSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                   const std::string& /*customData*/) {
  Show(AdKind::Rewarded, adUnitId, placement);
}
void StandInMaxSdk::LoadAppOpenAd(const std::string& adUnitId) { Load(AdKind::AppOpen, adUnitId); }
bool StandInMaxSdk::IsAppOpenAdReady(const std::string& adUnitId) const {
  return IsReady(AdKind::AppOpen, adUnitId);
}
void StandInMaxSdk::ShowAppOpenAd(const std::string& adUnitId, const std::string& placement,
                                  const std::string& /*customData*/) {
  Show(AdKind::AppOpen, adUnitId, placement);
}

// --- Banners ---

void StandInMaxSdk::LoadBanner(const std::string& adUnitId) {
  // Unlike Load, this has no check for initialisation or for a load in flight. CreateBanner has
  // checked the first, and a refresh must be able to load while the unit is already ready.
  const UnitKey key{AdKind::Banner, adUnitId};
  {
    std::lock_guard lock(mutex_);
    UnitState& state = units_[key];
    ++state.loads;
    state.loading = true;
  }
  const PlannedLoad plan = planner_.Plan(adUnitId, AdKind::Banner);
  const MaxAdInfo info = InfoFor(AdKind::Banner, adUnitId, "");
  // Revenue is reported for each successful load, refreshes included, and doesn't depend on the
  // banner being visible. The layer isn't touched from this thread; SyncBanners picks up `ready`
  // on the main thread.
  thread_.PostAfter(plan.latencySeconds, [this, key, plan, info] {
    std::optional<MaxErrorInfo> error;
    if (plan.failure) error = ErrorFor(plan);
    {
      std::lock_guard lock(mutex_);
      UnitState& state = units_[key];
      state.loading = false;
      // A failed refresh keeps the banner that is already up.
      state.ready = state.ready || !error;
      // Recorded even when an earlier banner stays up. After a good load and a refresh without
      // fill, `ready` is true || false = true while this holds the error; the debugger still says
      // Ready, as it tests that first.
      state.lastError = error ? MaxErrorCodeName(error->code) : "";
    }
    if (error) {
      Banner.OnAdLoadFailedEvent.Invoke(key.second, *error);
    } else {
      Banner.OnAdLoadedEvent.Invoke(key.second, info);
      Banner.OnAdRevenuePaidEvent.Invoke(key.second, info);
    }
  });
}

// Creating an existing banner replaces it, so position, colour, visibility and refresh all return
// to their defaults. The new banner is loaded at once but stays hidden until ShowBanner.
void StandInMaxSdk::CreateBanner(const std::string& adUnitId, MaxBannerPosition position) {
  if (!IsInitialized()) {
    engine::Log::Error("AppLovin MAX stand-in: CreateBanner before the SDK is initialised");
    return;
  }
  DestroyBanner(adUnitId);
  BannerState& banner = bannerStates_[adUnitId];
  banner.position = position;
  {
    std::lock_guard lock(mutex_);
    // Resets the counters, so the load started below is counted as the first.
    units_[{AdKind::Banner, adUnitId}] = UnitState{};
  }
  LoadBanner(adUnitId);
}

// Ignored before CreateBanner. For a banner not yet placed the colour is only remembered, and
// SyncBanners passes it on with the first Put.
void StandInMaxSdk::SetBannerBackgroundColor(const std::string& adUnitId, MaxColor color) {
  const auto it = bannerStates_.find(adUnitId);
  if (it == bannerStates_.end()) return;
  it->second.color = color;
  if (it->second.placed)
    banners_.SetBackground(BannerKey(adUnitId), {color.r, color.g, color.b, color.a});
}

// Records the wish and syncs at once. A loaded banner appears within this call; one still loading
// appears on the first frame after its load succeeds.
void StandInMaxSdk::ShowBanner(const std::string& adUnitId) {
  const auto it = bannerStates_.find(adUnitId);
  if (it != bannerStates_.end()) it->second.shown = true;
  SyncBanners();
}

void StandInMaxSdk::HideBanner(const std::string& adUnitId) {
  const auto it = bannerStates_.find(adUnitId);
  if (it != bannerStates_.end()) it->second.shown = false;
  SyncBanners();
}

// Also drops the unit's state, so the banner no longer counts as ready, and the refresh setting,
// so a recreated banner needs StartBannerAutoRefresh again.
void StandInMaxSdk::DestroyBanner(const std::string& adUnitId) {
  const auto it = bannerStates_.find(adUnitId);
  if (it == bannerStates_.end()) return;
  if (it->second.placed) banners_.Remove(BannerKey(adUnitId));
  bannerStates_.erase(it);
  std::lock_guard lock(mutex_);
  units_.erase({AdKind::Banner, adUnitId});
}

// The first refresh is one full period away. Calling it again while active doesn't postpone the
// deadline.
void StandInMaxSdk::StartBannerAutoRefresh(const std::string& adUnitId) {
  const auto it = bannerStates_.find(adUnitId);
  if (it == bannerStates_.end() || it->second.autoRefresh) return;
  it->second.autoRefresh = true;
  it->second.nextRefresh = engine_.clock().realtime + screens_.bannerRefreshSeconds;
}

// Stops further refreshes only; a load already on its way still delivers its result.
void StandInMaxSdk::StopBannerAutoRefresh(const std::string& adUnitId) {
  const auto it = bannerStates_.find(adUnitId);
  if (it != bannerStates_.end()) it->second.autoRefresh = false;
}

// Places, shows or hides, and refreshes each banner, in that order. LoadBanner doesn't change
// `bannerStates_`, so calling it inside the loop keeps the iteration valid.
void StandInMaxSdk::SyncBanners() {
  const double now = engine_.clock().realtime;
  for (auto& [id, banner] : bannerStates_) {
    const bool loaded = IsReady(AdKind::Banner, id);
    // Put happens once per created banner; refreshes reuse the bar.
    if (loaded && !banner.placed) {
      BannerLook look;
      look.network = NetworkName;
      look.adUnitId = id;
      look.widthDp = 320;
      look.heightDp = 50;
      look.slot = SlotOf(banner.position);
      look.background = {banner.color.r, banner.color.g, banner.color.b, banner.color.a};
      banners_.Put(BannerKey(id), look);
      banner.placed = true;
    }
    // Compares with the layer's own state and calls it only on a difference, which also corrects a
    // bar placed just above.
    if (banner.placed && banners_.visible(BannerKey(id)) != (banner.shown && loaded))
      banners_.SetVisible(BannerKey(id), banner.shown && loaded);
    // A hidden banner doesn't load, but its deadline stays due. With a period of 30, a banner due
    // at 130 and shown again at 150 reloads at 150 and is next due at 180, with no catching up on
    // missed periods.
    if (banner.autoRefresh && banner.shown && now >= banner.nextRefresh) {
      banner.nextRefresh = now + screens_.bannerRefreshSeconds;
      LoadBanner(id);
    }
  }
}

void StandInMaxSdk::BeginFrame() {
  SyncBanners();
  if (debugger_) UpdateDebugger();
}

int StandInMaxSdk::loadCount(AdKind kind, const std::string& adUnitId) const {
  std::lock_guard lock(mutex_);
  const auto it = units_.find({kind, adUnitId});
  return it != units_.end() ? it->second.loads : 0;
}

// --- The mediation debugger ---

void StandInMaxSdk::ShowMediationDebugger() {
  // One debugger at a time: a call while it is open changes nothing.
  if (debugger_) return;
  ui::Canvas& canvas =
      UiFactory::CreateCanvas(StandInAdScreens::DebuggerCanvas, DebuggerSortingOrder);
  engine::GameObject& root = canvas.gameObject();
  // Keeps the debugger open across scene changes.
  engine_.DontDestroyOnLoad(root);
  UiFactory::CreateImage("DebuggerBackground", root, glm::vec2(0.0f), UiColors::Rgb(0x0B1117))
      .gameObject()
      .GetComponent<ui::RectTransform>()
      ->FillParent();

  ui::Image& header =
      UiFactory::CreateImage("DebuggerHeader", root, glm::vec2(0.0f), UiColors::Rgb(0x2E3B48));
  Rect(header.gameObject()).SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
  Rect(header.gameObject()).pivot = {0.5f, 1.0f};
  Rect(header.gameObject()).sizeDelta = {0.0f, 160.0f};
  ui::Text& title =
      UiFactory::CreateText("DebuggerTitle", header.gameObject(), "MAX Mediation Debugger", 56.0f,
                            ui::TextAnchor::MiddleLeft);
  title.fontStyle = ui::FontStyle::Bold;
  title.color = UiColors::White();
  Rect(title.gameObject()).FillParent();
  Rect(title.gameObject()).anchoredPosition = {60.0f, 0.0f};
  ui::Button& close =
      UiFactory::CreateButton(StandInAdScreens::DebuggerCloseButton, header.gameObject(), "Close");
  Rect(close.gameObject()).Place({1.0f, 0.5f}, {240.0f, 120.0f}, {-40.0f, 0.0f});
  // Clearing `debugger_` here lets BeginFrame stop updating at once and the next
  // ShowMediationDebugger build a new screen.
  close.onClick.AddListener([this] {
    if (engine::GameObject* debugger = debugger_.get()) {
      debugger->SetActive(false);
      engine_.Destroy(*debugger);
    }
    debugger_ = nullptr;
  });

  // With a centred pivot, the height is the canvas less 240 and the shift is 60 down: 120 + 60 =
  // 180 free above and 120 - 60 = 60 below, so the text starts 20 under the 160-high header.
  const auto column = [&](const char* name, float left, float right) -> ui::Text& {
    ui::Text& text = UiFactory::CreateText(name, root, "", 34.0f, ui::TextAnchor::UpperLeft);
    text.color = UiColors::White();
    text.bestFit = true;
    text.minFontSize = 14.0f;
    ui::RectTransform& rect = Rect(text.gameObject());
    rect.SetAnchors({left, 0.0f}, {right, 1.0f});
    rect.sizeDelta = {-80.0f, -240.0f};
    rect.anchoredPosition = {0.0f, -60.0f};
    return text;
  };
  debuggerLeft_ = &column("DebuggerAdapters", 0.0f, 0.42f);
  debuggerRight_ = &column("DebuggerAdUnits", 0.42f, 1.0f);
  debugger_ = &root;
  // Fills the columns now, so they aren't empty until the next frame.
  UpdateDebugger();
}

// Returns the text as last written by UpdateDebugger, without refreshing it.
std::string StandInMaxSdk::DebuggerText() const {
  std::string text;
  if (debuggerLeft_) text += debuggerLeft_->text + "\n";
  if (debuggerRight_) text += debuggerRight_->text;
  return text;
}

// Rebuilds both columns from scratch on each call. IsInitialized locks the mutex, so it is read
// before the block that locks it again.
void StandInMaxSdk::UpdateDebugger() {
  const bool initialized = IsInitialized();
  std::string left = "<b>SDK</b>\n";
  left += "Version: stand-in 1.0\n";
  left += std::string("Initialised: ") +
          (initialized ? Colored("yes", "#4CAF50") : Colored("no", "#E0483D")) + "\n";
  // Shows the first 6 and, from index 86 - 4 = 82, the last 4 characters. Only a well-formed key
  // is cut, so substr can't start past the end.
  left += "SDK key: " +
          (IsWellFormedKey(key_) ? key_.substr(0, 6) + "…" + key_.substr(KeyLength - 4)
                                 : Colored("malformed", "#E0483D")) +
          "\n\n<b>Adapters</b>\n";
  for (const auto& [name, ready] : network_.adapters) {
    const bool up = initialized && ready;
    left +=
        name + "  " + (up ? Colored("Ready", "#4CAF50") : Colored("Not ready", "#E0483D")) + "\n";
  }
  std::string right = "<b>Ad units</b>\n";
  std::map<UnitKey, UnitState> units;
  {
    std::lock_guard lock(mutex_);
    // Working on a copy keeps the SDK's thread from waiting while the text is built.
    units = units_;
  }
  // Adds configured units that haven't been used yet. try_emplace leaves the state of used ones
  // alone, and only the copy grows.
  for (const auto& [id, unit] : network_.units) {
    if (unit.kind) units.try_emplace({*unit.kind, id});
  }
  if (units.empty()) right += "No ad unit has been used yet.\n";
  for (const auto& [key, unit] : units) {
    // The order decides: a ready banner being refreshed reads Loading, and an error shows only
    // when the unit is neither loading nor ready. A shown ad with no error is back to "Not
    // loaded".
    std::string state = unit.loading              ? Colored("Loading", "#FFC83D")
                        : unit.ready              ? Colored("Ready", "#4CAF50")
                        : !unit.lastError.empty() ? Colored("Failed: " + unit.lastError, "#E0483D")
                                                  : Colored("Not loaded", "#9AA7B4");
    std::string counts = "loads " + std::to_string(unit.loads);
    if (key.first == AdKind::Banner) {
      // Follows the flag set by ShowBanner and HideBanner; a configured unit without a created
      // banner reads hidden.
      const auto banner = bannerStates_.find(key.second);
      counts += banner != bannerStates_.end() && banner->second.shown ? ", on screen" : ", hidden";
    } else {
      counts += ", shown " + std::to_string(unit.shown);
    }
    right += std::string(AdKindTitle(key.first)) + "  " + key.second + "\n    " + state + "   " +
             counts + "\n";
  }
  if (debuggerLeft_) debuggerLeft_->text = left;
  if (debuggerRight_) debuggerRight_->text = right;
}

}  // namespace trailhead::sdk
