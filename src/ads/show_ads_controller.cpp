/*
 * Routes ad requests to AdMob or AppLovin, or refuses them because of a remote switch, the spacing
 * since earlier ads or, for some requests, an unreachable network. A full-screen request asks the
 * preferred network first and falls back to the other, while banners stay with the selected one.
 * The spacing compares the game clock with the public lastTime fields, which this code reads but
 * does not write, so whatever shows an ad has to stamp them. Overlays are created at their first
 * show and then switched on and off. Delayed calls go through Invoke, by names the constructor
 * registers.
 */
#include "ads/show_ads_controller.h"

#include <exception>
#include <string>

#include "ads/admob_ads_controller.h"
#include "ads/applovin_ads_controller.h"
#include "ads/server_flags_readiness.h"
#include "foundation/debug_extensions.h"
#include "frontend/scene_loader.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"

namespace trailhead::ads {
using foundation::DebugExtensions;

namespace {

// Every full-screen ad keeps an app-open ad away for this long, whichever network showed it.
constexpr float AppOpenGapSeconds = 5.0f;
constexpr float PanelHideDelaySeconds = 2.0f;
constexpr int BannerRetryBudget = 3;
constexpr float BannerRetryStepSeconds = 5.0f;

// An object already marked for destruction counts as gone even though the reference still reaches
// it, so the next show builds a new overlay instead of activating a dying one.
bool LiveOverlay(const engine::Ref<engine::GameObject>& instance) {
  return instance && !instance->destroyPending();
}

}  // namespace

// Invoke refers to methods by these strings, so a renamed entry must be changed at its Invoke call
// as well.
ShowAdsController::ShowAdsController() {
  RegisterInvokable("LoadBannerAd", [this] { LoadBannerAd(); });
  RegisterInvokable("HideBlackAppOpenCanvas", [this] { HideBlackAppOpenCanvas(); });
  RegisterInvokable("HideRewardedAdNotAvailablePanel",
                    [this] { HideRewardedAdNotAvailablePanel(); });
  RegisterInvokable("ShowRewardedAdNotAvailablePanel",
                    [this] { ShowRewardedAdNotAvailablePanel(); });
}

// This clock follows the time scale: while the scale is 0 it stands still, and so does the spacing
// between ads.
float ShowAdsController::Now() { return engine::Time::time(); }

bool ShowAdsController::AdmobReady() { return AdmobAdsController::isAdmobInitialized == true; }

bool ShowAdsController::IsInternetAvailable() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// --- One-time start ---

void ShowAdsController::InitialAdsCallForAllNetworks() {
  // The flag is still false after any of the early returns below, so callers may repeat the call
  // until everything is ready.
  if (isInitialAdsCallForAllNetworksAlreadyCalled) return;
  if (!AdmobReady()) return;
  ApplovinAdsController* applovin = ApplovinAdsController::Instance();
  if (applovin == nullptr || !applovin->IsInitialized()) return;
  if (!ServerFlagsReadiness::IsDataDownloadedFromServer()) return;

  if (sdk::MobileAds* mobileAds = sdk::MobileAds::Instance()) {
    // Registered once and never removed; the notifier reports on the main thread.
    const engine::Ref<ShowAdsController> self(this);
    // The listener outlives any one scene, so it captures a checked reference instead of a raw
    // this; once the facade is gone the callback does nothing.
    mobileAds->AppStateChanged.AddListener([self](sdk::AppState state) {
      if (ShowAdsController* facade = self.get()) facade->OnAppStateChanged(state);
    });
  }
  // Set only after every readiness check has passed, and before the loads, so a repeated call can
  // neither add a second listener nor preload twice.
  isInitialAdsCallForAllNetworksAlreadyCalled = true;
  AdmobAdsController* admob = AdmobAdsController::Instance();
  if (showBannerAdsFlag) LoadBannerAd();
  // The interstitial switch gates everything from here on, including app-open ads, rewarded
  // preloading and InitializeAllAds. The banner request above depends on its own switch alone.
  if (!showInterstitialAdsFlag) return;
  LoadAppOpenAd();
  // Asking is preloading: each query that finds no ad starts its load.
  if (admob != nullptr) admob->IsInterstitialAdAvailable();
  if (showRewardedAdsFlag) {
    if (admob != nullptr) admob->IsRewardedInterstitialAdAvailable();
    applovin->IsRewardedAdAvailable();
  }
  applovin->InitializeAllAds();
}

// --- Full-screen requests ---

void ShowAdsController::ShowInterstitialAd(bool doForceAdmobAd, bool doConsiderAsRewardedAd) {
  if (!showInterstitialAdsFlag) return;
  const float now = Now();
  // The comparison is strict. With a delay of 10 and the last interstitial at 100, a request at
  // 110 is refused and one at 110.1 passes. The app-open check below uses the same delay.
  if (!(now > lastTimeInterstitialAdCalled + interstitialAdDelayTime)) return;
  if (!(now > lastTimeAppOpenAdCalled + interstitialAdDelayTime)) return;
  // Stored after the spacing checks, so a refused request leaves the previous ad's reward setting
  // alone, and before the show call, so the setting is in place by the time a network runs the ad.
  isCurrentCallIsRewardedCall = doConsiderAsRewardedAd;

  AdmobAdsController* admob = AdmobAdsController::Instance();
  ApplovinAdsController* applovin = ApplovinAdsController::Instance();
  const auto tryAdmob = [admob] {
    if (admob == nullptr || !admob->IsInterstitialAdAvailable()) return false;
    admob->ShowInterstitialAd();
    return true;
  };
  const auto tryApplovin = [applovin] {
    if (applovin == nullptr || !applovin->IsInterstitialAdAvailable()) return false;
    applovin->ShowInterstitialAd();
    return true;
  };
  // The network that is not asked (the first had an ad) starts no load.
  if (doForceAdmobAd) {
    // A true result means the network was asked to show, not that the ad appeared; it is enough to
    // stop the other network from showing a second one.
    if (!tryAdmob()) tryApplovin();
  } else {
    if (!tryApplovin()) tryAdmob();
  }
}

bool ShowAdsController::ShowRewardedAd(bool doForceAdmobAd) {
  const float now = Now();
  // With the defaults, -30 + 30 gives 0, so the first request passes as soon as the clock is above
  // 0. After an ad at 50, the next has to come later than 80.
  if (IsInternetAvailable() && showRewardedAdsFlag &&
      now > lastTimeRewardedInterstitialAdCalled + rewardedAdDelayTime) {
    isCurrentCallIsRewardedCall = true;
    AdmobAdsController* admob = AdmobAdsController::Instance();
    ApplovinAdsController* applovin = ApplovinAdsController::Instance();
    const auto tryAdmob = [admob] {
      if (admob == nullptr || !admob->IsRewardedInterstitialAdAvailable()) return false;
      admob->ShowRewardedInterstitialAd();
      return true;
    };
    const auto tryApplovin = [applovin] {
      if (applovin == nullptr || !applovin->IsRewardedAdAvailable()) return false;
      applovin->ShowRewardedAd();
      return true;
    };
    // Short-circuiting keeps the second network untouched once the first has accepted, so one
    // request cannot start two ads.
    if (doForceAdmobAd ? (tryAdmob() || tryApplovin()) : (tryApplovin() || tryAdmob())) return true;
  }
  // Every refusal ends here: offline, switched off, too soon after the last ad, or neither network
  // holding one. The player therefore gets a visible answer whenever the result is false.
  ShowRewardedAdNotAvailablePanel();
  return false;
}

// All three kinds of ad have to be at least 5 s old. Here the boundary itself passes: after an
// interstitial at 20, a call at 24.9 is refused and one at 25 is allowed.
bool ShowAdsController::AppOpenGapPassed(float now) const {
  return !(now < lastTimeAppOpenAdCalled + AppOpenGapSeconds ||
           now < lastTimeInterstitialAdCalled + AppOpenGapSeconds ||
           now < lastTimeRewardedInterstitialAdCalled + AppOpenGapSeconds);
}

void ShowAdsController::ShowAppOpenAd() {
  if (!IsInternetAvailable() || !showInterstitialAdsFlag) return;
  if (!AppOpenGapPassed(Now())) return;

  AdmobAdsController* admob = AdmobAdsController::Instance();
  ApplovinAdsController* applovin = ApplovinAdsController::Instance();
  const auto tryAdmob = [this, admob] {
    if (admob == nullptr || !admob->IsAppOpenReadyToShow()) return false;
    admob->ShowAppOpenAd();
    // Only an AdMob app-open ad cuts the loading screen short.
    SkipLoadingScreen();
    return true;
  };
  const auto tryApplovin = [applovin] {
    if (applovin == nullptr || !applovin->IsAppOpenReadyToShow()) return false;
    applovin->ShowAdIfReady();
    return true;
  };
  // The switch picks which network goes first; the other still serves as a fallback, unlike with
  // banners.
  if (doShowMediatedAppOpen) {
    if (!tryApplovin()) tryAdmob();
  } else {
    if (!tryAdmob()) tryApplovin();
  }
}

// Loads from both networks whatever doShowMediatedAppOpen says, because ShowAppOpenAd may fall
// back to either one.
void ShowAdsController::LoadAppOpenAd() {
  if (AdmobAdsController* admob = AdmobAdsController::Instance()) admob->LoadAppOpenAd();
  if (ApplovinAdsController* applovin = ApplovinAdsController::Instance())
    applovin->LoadAppOpenAd();
}

// --- Foreground and resume ---

void ShowAdsController::OnAppStateChanged(sdk::AppState state) {
  if (state == sdk::AppState::Foreground) ShowAppOpenAd();
}

void ShowAdsController::OnApplicationPause(bool pauseStatus) {
  DebugExtensions::Log(std::string("IsAplicationPaused : ") + (pauseStatus ? "True" : "False"));
  if (isApplicationPaused && !pauseStatus) {
    // A resume that may not offer an app-open ad returns before the new state is stored.
    if (!doShowAppOpenAfterAd || !showInterstitialAdsFlag || !IsInternetAvailable() ||
        Now() < lastTimeAppOpenAdCalled + AppOpenGapSeconds) {
      return;
    }
    // This path asks AppLovin alone; AdMob's app-open ad is offered through OnAppStateChanged and
    // ShowAppOpenAd.
    ApplovinAdsController* applovin = ApplovinAdsController::Instance();
    if (applovin != nullptr && applovin->IsAppOpenReadyToShow()) applovin->ShowAdIfReady();
  }
  isApplicationPaused = pauseStatus;
}

// --- Banners ---

void ShowAdsController::LoadBannerAd() {
  // Checked again on each retry, since the delayed call re-enters here; switching banners off ends
  // the chain.
  if (!showBannerAdsFlag) return;
  if (doShowMediatedBanner) {
    ApplovinAdsController* applovin = ApplovinAdsController::Instance();
    // A missing or uninitialized controller falls through to the retry below instead of returning.
    if (applovin != nullptr && applovin->IsInitialized()) {
      applovin->RequestBannerAd();
      return;
    }
  } else if (AdmobReady()) {
    if (AdmobAdsController* admob = AdmobAdsController::Instance()) {
      admob->RequestBannerAd();
      return;
    }
  }
  // The selected network is not ready: a budget of three retries per run, 5, 10 and 15 s
  // apart; the other network is never tried for banners.
  if (bannerLoadCount < BannerRetryBudget) {
    // Counted before the delay is computed, so the first retry multiplies the step by 1 and not by
    // 0. Requests that reach a network use up none of the budget.
    ++bannerLoadCount;
    Invoke("LoadBannerAd", BannerRetryStepSeconds * static_cast<float>(bannerLoadCount));
  }
}

namespace {

// The banner calls reach outside code: a failure is logged and raised again to the caller.
template <class Call>
void LoggedBannerCall(Call call) {
  // Failures not derived from std::exception pass through without a log line. Either way the
  // caller has to be ready for an exception.
  try {
    call();
  } catch (const std::exception& failure) {
    DebugExtensions::LogError(failure.what());
    // A bare throw passes on the original exception object with its full type.
    throw;
  }
}

}  // namespace

void ShowAdsController::ShowBannerAd() {
  LoggedBannerCall([this] {
    // This returns from the lambda, which ends the call quietly with nothing logged.
    if (!showBannerAdsFlag) return;
    if (doShowMediatedBanner) {
      if (ApplovinAdsController* applovin = ApplovinAdsController::Instance())
        applovin->ShowBannerAd();
    } else if (AdmobAdsController* admob = AdmobAdsController::Instance()) {
      admob->ShowBannerAd();
    }
  });
}

// Unlike showing, hiding and destroying ignore showBannerAdsFlag, so a banner already on screen
// can still be removed after the switch goes off. The same holds for DestroyBannerAd.
void ShowAdsController::HideBannerAd() {
  LoggedBannerCall([this] {
    if (doShowMediatedBanner) {
      if (ApplovinAdsController* applovin = ApplovinAdsController::Instance())
        applovin->HideBannerAd();
    } else if (AdmobAdsController* admob = AdmobAdsController::Instance()) {
      admob->HideBannerAd();
    }
  });
}

void ShowAdsController::DestroyBannerAd() {
  LoggedBannerCall([this] {
    if (doShowMediatedBanner) {
      if (ApplovinAdsController* applovin = ApplovinAdsController::Instance())
        applovin->DestroyBannerAd();
    } else if (AdmobAdsController* admob = AdmobAdsController::Instance()) {
      admob->DestroyBannerAd();
    }
  });
}

// --- Overlays ---

void ShowAdsController::ShowOverlay(engine::Ref<engine::GameObject>& overlay,
                                    const std::shared_ptr<const engine::Template>& source,
                                    const char* what) {
  engine::Engine* engine = engine::Engine::Current();
  // A live overlay is reused; the template is needed only for the first show or after a destroy.
  if (!LiveOverlay(overlay)) {
    // A missing template is an authoring error: say so once per show and carry on.
    if (source == nullptr || engine == nullptr) {
      DebugExtensions::LogError(std::string("ShowAdsController: no template for the ") + what);
      return;
    }
    engine::GameObject& created =
        engine->Instantiate(*source, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Keeps the overlay across scene loads, so the stored reference stays usable from one scene to
    // the next.
    engine->DontDestroyOnLoad(created);
    overlay.Reset(&created);
  }
  overlay->SetActive(true);
}

namespace {

void HideOverlay(const engine::Ref<engine::GameObject>& overlay) {
  // Hiding an overlay that was never created, or is being destroyed, does nothing, which lets
  // delayed hides arrive late.
  if (LiveOverlay(overlay)) overlay->SetActive(false);
}

void DestroyOverlay(engine::Ref<engine::GameObject>& overlay) {
  if (!LiveOverlay(overlay)) return;
  // The reference is not cleared here; LiveOverlay sees the pending destruction and makes the next
  // show create a fresh object.
  engine::Engine::Current()->Destroy(*overlay);
}

}  // namespace

void ShowAdsController::ShowBlackBarBannerCanvas() {
  ShowOverlay(canvasBlackBarInstantiateObject, canvasBlackBarTemplate, "black bar canvas");
}
void ShowAdsController::HideBlackBarBannerCanvas() { HideOverlay(canvasBlackBarInstantiateObject); }
void ShowAdsController::DestroyBlackBarBannerCanvas() {
  DestroyOverlay(canvasBlackBarInstantiateObject);
}

void ShowAdsController::ShowBlackAppOpenCanvas() {
  ShowOverlay(canvasBlackAppOpenInstantiateObject, canvasBlackAppOpenTemplate,
              "black app-open canvas");
}
void ShowAdsController::HideBlackAppOpenCanvas() {
  HideOverlay(canvasBlackAppOpenInstantiateObject);
}
void ShowAdsController::DestroyBlackAppOpenCanvas() {
  DestroyOverlay(canvasBlackAppOpenInstantiateObject);
}

void ShowAdsController::ShowRewardedAdNotAvailablePanel() {
  ShowOverlay(adNotAvailableCanvasInstance, adNotAvailableCanvasTemplate, "ad-not-available panel");
  // Scheduled even when no panel could be created; the hide then finds no live overlay and does
  // nothing.
  Invoke("HideRewardedAdNotAvailablePanel", PanelHideDelaySeconds);
}
void ShowAdsController::HideRewardedAdNotAvailablePanel() {
  HideOverlay(adNotAvailableCanvasInstance);
}
void ShowAdsController::DestroyRewardedAdNotAvailablePanel() {
  DestroyOverlay(adNotAvailableCanvasInstance);
}

// --- Loading screen ---

void ShowAdsController::SkipLoadingScreen() {
  engine::Engine* engine = engine::Engine::Current();
  frontend::SceneLoader* loader =
      engine != nullptr ? engine->FindObjectOfType<frontend::SceneLoader>() : nullptr;
  // Does nothing when no loader is in the loaded scenes, as when an app-open ad shows during play.
  if (loader != nullptr) loader->waitTimeToLoad = 1.0f;
}

}  // namespace trailhead::ads
