/*
 * Turns the facade's requests into AppLovin MAX calls, and the SDK's events into the next load.
 * Start subscribes to the ready event and has the SDK started once consent allows; the ready
 * handler then hooks up app-open ads and queues the facade's initial call. Interstitials and
 * rewarded ads are set up by InitializeAllAds or by the first load. For both kinds the
 * availability query doubles as the loader, so the hidden, display-failed and delayed retry paths
 * call it to keep an ad coming. In-progress flags and failure counters tie the loaders to the
 * event handlers.
 */
#include "ads/applovin_ads_controller.h"

#include <algorithm>
#include <string>

#include "ads/sdk_guard.h"
#include "ads/server_flags_readiness.h"
#include "ads/show_ads_controller.h"
#include "foundation/coroutine_extensions.h"
#include "foundation/debug_extensions.h"
#include "platform/engine/time.h"
#include "progress/data_container.h"

namespace trailhead::ads {
using foundation::DebugExtensions;
using foundation::MainThreadDispatcher;

namespace {

constexpr float HideAppOpenCanvasDelaySeconds = 2.0f;
// Interstitial loads are given up after this many failures in a row.
constexpr int InterstitialRetryLimit = 4;
// Retry delays grow as 2^attempt seconds up to 2^6 = 64.
constexpr int RetryExponentCap = 6;

// The SDK is looked up on each call and no reference is kept, since it can be gone before this
// controller is. An absent SDK ends the step with an exception, so calls belong inside Guarded.
sdk::MaxSdk& Sdk() { return Require(sdk::MaxSdk::Instance(), "The AppLovin MAX SDK"); }

// Seconds to wait after this many failures in a row: attempt 1 gives 2, attempt 3 gives 8, and
// from attempt 6 on the wait stays at 64. The cap also keeps the shift within an int, however long
// loads go on failing.
float RetryDelay(int attempt) {
  return static_cast<float>(1 << std::min(RetryExponentCap, attempt));
}

// Without a facade this reads as dual, so the banner methods then address both units. The mode is
// read afresh on each call, so it has to stay the same from creating the banners to destroying
// them, or the second one is left out.
bool DualMode() {
  const ShowAdsController* facade = ShowAdsController::Instance();
  return facade == nullptr || facade->bannerCountType == BannerCountType::DualBanner;
}

// Serves both the rewarded ad's reward event and interstitials shown for a reward. Without a
// wallet nothing is paid.
void PayReward() {
  if (progress::Data_Container* wallet = progress::Data_Container::Instance())
    wallet->RewardedAdWatched();
}

// Scheduled on the facade, which owns the canvas method, so the delay does not depend on this
// controller.
void HideAppOpenCanvasLater() {
  if (ShowAdsController* facade = ShowAdsController::Instance())
    facade->Invoke("HideBlackAppOpenCanvas", HideAppOpenCanvasDelaySeconds);
}

}  // namespace

ApplovinAdsController::ApplovinAdsController() {
  // Invoke finds these actions by name, so the strings must match those used in the retry methods
  // and in ShowAdIfReady. The two queries are registered for their side effect of starting a load;
  // their answer is dropped.
  RegisterInvokable("IsInterstitialAdAvailable", [this] { IsInterstitialAdAvailable(); });
  RegisterInvokable("IsRewardedAdAvailable", [this] { IsRewardedAdAvailable(); });
  RegisterInvokable("ShowAppOpenAdInvoke", [this] { ShowAppOpenAdInvoke(); });
}

void ApplovinAdsController::Awake() {
  SingletonAwake();
  // Handlers copy this ref when they subscribe, so it must be set before Start makes the first
  // subscription.
  if (instance.get() == this) owner_.Reset(this);
}

void ApplovinAdsController::OnDestroy() {
  // The SDK outlives this controller only while the engine runs; once it has gone there is
  // nobody left to raise the events.
  if (sdk::MaxSdk::Instance() != nullptr) {
    // Each entry holds a reference to an event inside the SDK, which is why it may run only while
    // the SDK exists.
    for (const auto& unsubscribe : subscriptions_) unsubscribe();
  }
  subscriptions_.clear();
  SingletonOnDestroy();
}

// --- Launch ---

void ApplovinAdsController::Start() {
  if (instance.get() != this) return;
  Guarded([this] {
    sdk::MaxSdk& max = Sdk();
    // The listener and the key go in before the SDK's start is scheduled, so the ready event
    // cannot come unheard.
    OnMainThread(max.OnSdkInitializedEvent,
                 [this](sdk::MaxSdkConfiguration) { InitialAdsCallForApplovin(); });
    max.SetSdkKey(MaxSdkKey);
    foundation::CoroutineExtensions* routines = foundation::CoroutineExtensions::Instance();
    if (routines == nullptr) throw MissingSdk("CoroutineExtensions is not in the scene");
    // Consent is gathered on network A's side; waiting for it is all of B's consent handling.
    routines->WaitUntilConsentIsTaken([] { Guarded([] { Sdk().InitializeSdk(); }); });
  });
}

bool ApplovinAdsController::IsInitialized() const {
  const sdk::MaxSdk* max = sdk::MaxSdk::Instance();
  return max != nullptr && max->IsInitialized();
}

// App-open handlers are subscribed here and not in InitializeAllAds, so they are in place before
// the facade's initial call, whatever its switches say.
void ApplovinAdsController::InitialAdsCallForApplovin() {
  Guarded([this] {
    sdk::MaxSdk& max = Sdk();
    OnMainThread(max.AppOpen.OnAdHiddenEvent,
                 [this](const std::string&, const sdk::MaxAdInfo&) { OnAppOpenDismissed(); });
    OnMainThread(max.AppOpen.OnAdLoadedEvent,
                 [this](const std::string&, const sdk::MaxAdInfo&) { OnAppOpenLoaded(); });
    OnMainThread(max.AppOpen.OnAdLoadFailedEvent,
                 [](const std::string&, const sdk::MaxErrorInfo& error) {
                   DebugExtensions::Log(error.message);
                 });
    MainThreadDispatcher::Enqueue(owner_, [] {
      if (ShowAdsController* facade = ShowAdsController::Instance())
        facade->InitialAdsCallForAllNetworks();
    });
  });
}

// --- Setting up the ad kinds ---

void ApplovinAdsController::InitializeAllAds() {
  Guarded([this] {
    if (isLocallyInitializedFlag) return;
    if (!IsInitialized() || !ServerFlagsReadiness::IsDataDownloadedFromServer()) return;
    // The switches count only on the pass that sets the flag below. A kind that is off at that
    // moment is skipped by later calls too, though its own load method can still set it up.
    const ShowAdsController* facade = ShowAdsController::Instance();
    if (facade != nullptr && facade->showInterstitialAdsFlag) InitializeInterstitialAds();
    if (facade != nullptr && facade->showRewardedAdsFlag) InitializeRewardedAds();
    isLocallyInitializedFlag = true;
  });
}

void ApplovinAdsController::InitializeInterstitialAds() {
  // Once only, as for rewarded ads: a query before the facade's start sets interstitials up
  // too, and handlers subscribed twice would count every failure twice.
  if (interstitialInitializedLocally) return;
  // Both callers, InitializeAllAds and LoadInterstitial, already run this inside Guarded. The SDK
  // is fetched before the flag is set, so if it is missing the flag stays clear and a later call
  // can try again.
  sdk::MaxFullScreenAdEvents& events = Sdk().Interstitial;
  interstitialInitializedLocally = true;
  using Info = sdk::MaxAdInfo;
  using Error = sdk::MaxErrorInfo;
  OnMainThread(events.OnAdLoadedEvent, [this](const std::string&, const Info&) {
    DebugExtensions::Log("Interstitial loaded");
    // A success ends the run of failures: after three failures and a load, the next failure waits
    // 2 seconds again, not 16.
    interstitialRetryAttempt = 0;
    isInterstitialInProgress = false;
  });
  OnMainThread(events.OnAdLoadFailedEvent,
               [this](const std::string&, const Error&) { RetryAdLoadingOnFailed(); });
  OnMainThread(events.OnAdDisplayFailedEvent,
               [this](const std::string&, const Error&, const Info&) {
                 // The flag has to be clear before the query, which starts a load only when none
                 // is in flight.
                 isInterstitialInProgress = false;
                 IsInterstitialAdAvailable();
               });
  OnMainThread(events.OnAdHiddenEvent, [this](const std::string&, const Info&) {
    // Ends the freeze made by the displayed handler below. The scale goes to 1, whatever it was
    // before the ad.
    engine::Time::SetTimeScale(1.0f);
    DebugExtensions::Log("Interstitial dismissed");
    isInterstitialInProgress = false;
    IsInterstitialAdAvailable();
  });
  OnMainThread(events.OnAdRevenuePaidEvent, [](const std::string&, const Info&) {
    // Interstitials have no reward event here, so for a rewarded call the revenue event is what
    // pays. The facade's flag is read when this handler runs, not when the ad was shown.
    const ShowAdsController* facade = ShowAdsController::Instance();
    if (facade != nullptr && facade->isCurrentCallIsRewardedCall) PayReward();
  });
  OnMainThread(events.OnAdDisplayedEvent,
               [](const std::string&, const Info&) { engine::Time::SetTimeScale(0.0f); });
  // LoadInterstitial and this method call each other. With interstitialInitializedLocally already
  // set, the call goes on to the SDK; without it the two would recurse endlessly.
  if (!isInterstitialInProgress) LoadInterstitial();
}

void ApplovinAdsController::InitializeRewardedAds() {
  if (rewardedInitializedLocally) return;
  sdk::MaxRewardedAdEvents& events = Sdk().Rewarded;
  rewardedInitializedLocally = true;
  using Info = sdk::MaxAdInfo;
  using Error = sdk::MaxErrorInfo;
  OnMainThread(events.OnAdLoadedEvent, [this](const std::string&, const Info&) {
    DebugExtensions::Log("Rewarded ad loaded");
    rewardedRetryAttempt = 0;
    isRewardedInProgress = false;
  });
  OnMainThread(events.OnAdLoadFailedEvent,
               [this](const std::string&, const Error&) { RetryRewardedAdOnFailed(); });
  OnMainThread(events.OnAdDisplayFailedEvent,
               [this](const std::string&, const Error& error, const Info&) {
                 DebugExtensions::LogError("Rewarded ad failed to display: " + error.message);
                 // The facade promised a video; the player learns that none is coming.
                 if (ShowAdsController* facade = ShowAdsController::Instance())
                   facade->ShowRewardedAdNotAvailablePanel();
                 // The in-progress flag was cleared when this ad loaded, so the query is free to
                 // start the next load.
                 IsRewardedAdAvailable();
               });
  OnMainThread(events.OnAdHiddenEvent,
               [this](const std::string&, const Info&) { IsRewardedAdAvailable(); });
  // Payment hangs on this event and not on the ad being hidden, so a video closed without it pays
  // nothing.
  OnMainThread(events.OnAdReceivedRewardEvent,
               [](const std::string&, const sdk::MaxReward&, const Info&) {
                 DebugExtensions::Log("Rewarded ad received reward");
                 PayReward();
               });
  // Displayed, clicked and revenue paid need nothing here.
  if (!isRewardedInProgress) LoadRewardedAd();
}

// --- Interstitial ---

bool ApplovinAdsController::IsInterstitialAdAvailable() {
  // Answers whether an ad can be shown now and, if not, starts a load unless one is in flight. It
  // still returns false then, so the caller has to ask again later. The network and SDK checks
  // come first, so no load starts offline.
  return Guarded(
      [this] {
        if (!ShowAdsController::IsInternetAvailable() || !IsInitialized()) return false;
        if (Sdk().IsInterstitialReady(InterstitialAdUnitId)) return true;
        if (!isInterstitialInProgress) LoadInterstitial();
        return false;
      },
      false);
}

void ApplovinAdsController::LoadInterstitial() {
  Guarded([this] {
    if (!interstitialInitializedLocally) {
      InitializeInterstitialAds();
      return;
    }
    // This method does not test the flag itself; callers do that before calling. The loaded
    // handler clears it, and so does the failure handler while retries remain.
    isInterstitialInProgress = true;
    Sdk().LoadInterstitial(InterstitialAdUnitId);
  });
}

void ApplovinAdsController::ShowInterstitialAd() {
  Guarded([this] {
    sdk::MaxSdk& max = Sdk();
    // With nothing ready this neither loads an ad nor touches the facade's times.
    if (!max.IsInterstitialReady(InterstitialAdUnitId)) return;
    max.ShowInterstitial(InterstitialAdUnitId);
    // An interstitial shown for a reward stamps the rewarded time, so the two uses keep separate
    // clocks.
    if (ShowAdsController* facade = ShowAdsController::Instance()) {
      (facade->isCurrentCallIsRewardedCall ? facade->lastTimeRewardedInterstitialAdCalled
                                           : facade->lastTimeInterstitialAdCalled) =
          engine::Time::time();
    }
  });
}

// Failures 1 to 4 are retried after 2, 4, 8 and 16 seconds; the fifth in a row is the last. If
// another query starts a load during the wait, the delayed one finds the flag set and does
// nothing.
void ApplovinAdsController::RetryAdLoadingOnFailed() {
  ++interstitialRetryAttempt;
  // Past the limit the in-progress flag stays set, so no interstitial loads again this run.
  if (interstitialRetryAttempt > InterstitialRetryLimit) return;
  isInterstitialInProgress = false;
  Invoke("IsInterstitialAdAvailable", RetryDelay(interstitialRetryAttempt));
}

// --- Rewarded ---

bool ApplovinAdsController::IsRewardedAdAvailable() {
  return Guarded(
      [this] {
        if (!ShowAdsController::IsInternetAvailable() || !IsInitialized()) return false;
        if (Sdk().IsRewardedAdReady(RewardedAdUnitId)) return true;
        if (!isRewardedInProgress) LoadRewardedAd();
        return false;
      },
      false);
}

void ApplovinAdsController::LoadRewardedAd() {
  Guarded([this] {
    if (!rewardedInitializedLocally) {
      InitializeRewardedAds();
      return;
    }
    isRewardedInProgress = true;
    Sdk().LoadRewardedAd(RewardedAdUnitId);
  });
}

void ApplovinAdsController::ShowRewardedAd() {
  Guarded([this] {
    sdk::MaxSdk& max = Sdk();
    if (!max.IsRewardedAdReady(RewardedAdUnitId)) return;
    max.ShowRewardedAd(RewardedAdUnitId);
    // Shares its clock with interstitials shown for a reward.
    if (ShowAdsController* facade = ShowAdsController::Instance())
      facade->lastTimeRewardedInterstitialAdCalled = engine::Time::time();
  });
}

// Rewarded loads have no retry limit, unlike interstitials: the waits run 2, 4, 8, 16, 32 and then
// 64 seconds for as long as loads fail.
void ApplovinAdsController::RetryRewardedAdOnFailed() {
  Guarded([this] {
    ++rewardedRetryAttempt;
    isRewardedInProgress = false;
    Invoke("IsRewardedAdAvailable", RetryDelay(rewardedRetryAttempt));
  });
}

// --- App-open ---

void ApplovinAdsController::LoadAppOpenAd() {
  Guarded([this] { Sdk().LoadAppOpenAd(AppOpenAdUnitId); });
}

// No in-flight flag is kept for app-open ads, so each query that finds none ready asks the SDK for
// a load.
bool ApplovinAdsController::IsAppOpenReadyToShow() {
  return Guarded(
      [this] {
        if (Sdk().IsAppOpenAdReady(AppOpenAdUnitId)) return true;
        LoadAppOpenAd();
        return false;
      },
      false);
}

void ApplovinAdsController::ShowAdIfReady() {
  Guarded([this] {
    if (!Sdk().IsAppOpenAdReady(AppOpenAdUnitId)) {
      LoadAppOpenAd();
      return;
    }
    ShowAdsController* facade = ShowAdsController::Instance();
    if (facade == nullptr) return;
    facade->lastTimeAppOpenAdCalled = engine::Time::time();
    // The canvas covers the game first and the ad follows after the facade's wait, through
    // ShowAppOpenAdInvoke. OnAppOpenDismissed later has the canvas taken down.
    facade->ShowBlackAppOpenCanvas();
    Invoke("ShowAppOpenAdInvoke", facade->waitTimeToCallAppOpenAfterHideBanner);
  });
}

void ApplovinAdsController::ShowAppOpenAdInvoke() {
  Guarded([this] { Sdk().ShowAppOpenAd(AppOpenAdUnitId); });
}

// Only the first eligible ad shows itself on loading. While the facade is absent or its switch is
// off the flag stays clear, so a later load can still be that first one.
void ApplovinAdsController::OnAppOpenLoaded() {
  ShowAdsController* facade = ShowAdsController::Instance();
  if (isFirstAppOpenAdShown || facade == nullptr || !facade->doShowMediatedAppOpen) return;
  isFirstAppOpenAdShown = true;
  facade->ShowAppOpenAd();
}

void ApplovinAdsController::OnAppOpenDismissed() {
  LoadAppOpenAd();
  HideAppOpenCanvasLater();
}

// --- Banners ---

void ApplovinAdsController::RequestBannerAd() {
  Guarded([this] {
    if (!ShowAdsController::IsInternetAvailable()) return;
    sdk::MaxSdk& max = Sdk();
    if (DualMode()) {
      // Transparent: the corners' banners leave the middle of the top row to the game.
      max.CreateBanner(BannerAdUnitId_1, sdk::MaxBannerPosition::TopLeft);
      max.SetBannerBackgroundColor(BannerAdUnitId_1, {0.0f, 0.0f, 0.0f, 0.0f});
      max.CreateBanner(BannerAdUnitId_2, sdk::MaxBannerPosition::TopRight);
      max.SetBannerBackgroundColor(BannerAdUnitId_2, {0.0f, 0.0f, 0.0f, 0.0f});
    } else {
      max.CreateBanner(BannerAdUnitId_1, sdk::MaxBannerPosition::TopCenter);
      // Alpha 1 makes the single banner's background opaque black, where the corner banners get
      // alpha 0.
      max.SetBannerBackgroundColor(BannerAdUnitId_1, {0.0f, 0.0f, 0.0f, 1.0f});
    }
    using Info = sdk::MaxAdInfo;
    using Error = sdk::MaxErrorInfo;
    // Each request subscribes again, as the banners' events are the SDK's, not a banner's.
    OnMainThread(max.Banner.OnAdLoadedEvent, [this](const std::string& adUnitId, const Info&) {
      DebugExtensions::Log("Banner ad loaded");
      OnBannerLoaded(adUnitId);
    });
    OnMainThread(max.Banner.OnAdLoadFailedEvent, [](const std::string&, const Error& error) {
      DebugExtensions::LogError(std::string("Banner ad failed to load with error code: ") +
                                sdk::MaxErrorCodeName(error.code));
    });
    OnMainThread(max.Banner.OnAdClickedEvent, [](const std::string&, const Info&) {
      DebugExtensions::Log("Banner ad clicked");
    });
    OnMainThread(max.Banner.OnAdRevenuePaidEvent, [](const std::string&, const Info&) {
      DebugExtensions::Log("Banner ad revenue paid");
    });
  });
}

// Works on the unit that loaded, so in dual mode each banner appears as soon as its own ad is
// there.
void ApplovinAdsController::OnBannerLoaded(const std::string& adUnitId) {
  Guarded([&adUnitId] {
    sdk::MaxSdk& max = Sdk();
    max.ShowBanner(adUnitId);
    max.StartBannerAutoRefresh(adUnitId);
  });
}

void ApplovinAdsController::ShowBannerAd() {
  Guarded([this] {
    sdk::MaxSdk& max = Sdk();
    max.ShowBanner(BannerAdUnitId_1);
    max.StartBannerAutoRefresh(BannerAdUnitId_1);
    if (DualMode()) {
      max.ShowBanner(BannerAdUnitId_2);
      max.StartBannerAutoRefresh(BannerAdUnitId_2);
    }
  });
}

void ApplovinAdsController::HideBannerAd() {
  Guarded([this] {
    sdk::MaxSdk& max = Sdk();
    max.HideBanner(BannerAdUnitId_1);
    if (DualMode()) max.HideBanner(BannerAdUnitId_2);
  });
}

// A hidden banner can come back through ShowBannerAd; a destroyed one has to be created again by
// RequestBannerAd.
void ApplovinAdsController::DestroyBannerAd() {
  Guarded([this] {
    sdk::MaxSdk& max = Sdk();
    max.DestroyBanner(BannerAdUnitId_1);
    if (DualMode()) max.DestroyBanner(BannerAdUnitId_2);
  });
}

}  // namespace trailhead::ads
