/*
 * Runs the AdMob side of the game's ads: it gathers consent, starts the SDK, then loads, shows and
 * replaces interstitials, rewarded interstitials, app-open ads and banners. Start freezes game
 * time until consent is answered, and a successful initialisation lets the facade make the first
 * requests. The availability checks double as loaders: a miss starts a load, and a later call
 * finds the ad. SDK callbacks reach the controller through a reference that may have gone null.
 * Timestamps, the rewarded-call flag and the black canvases belong to the facade and are looked up
 * at each use.
 */
#include "ads/admob_ads_controller.h"

#include <string>

#include "ads/google_mobile_ads_consent_controller.h"
#include "ads/sdk_guard.h"
#include "ads/show_ads_controller.h"
#include "foundation/debug_extensions.h"
#include "foundation/main_thread_dispatcher.h"
#include "platform/engine/time.h"
#include "platform/sdk/consent_information.h"
#include "progress/data_container.h"

namespace trailhead::ads {
using foundation::DebugExtensions;
using foundation::MainThreadDispatcher;

namespace {

// How long the black canvas stays up after an app-open ad has closed or failed to open.
constexpr float HideAppOpenCanvasDelaySeconds = 2.0f;

sdk::MobileAds& Sdk() { return Require(sdk::MobileAds::Instance(), "The Mobile Ads SDK"); }

// Empty when the SDK gave neither an ad nor an error; the log line then ends after its colon.
std::string ErrorText(const std::optional<sdk::LoadAdError>& error) {
  return error ? error->ToString() : std::string();
}

sdk::AdSize SizeOf(BannerSize size) {
  switch (size) {
    case BannerSize::Banner:
      return sdk::AdSize::Banner();
    case BannerSize::MediumRectangle:
      return sdk::AdSize::MediumRectangle();
    case BannerSize::IABBanner:
      return sdk::AdSize::IABBanner();
    case BannerSize::Leaderboard:
      return sdk::AdSize::Leaderboard();
    case BannerSize::SmartBanner:
    default:
      return sdk::AdSize::SmartBanner();
  }
}

// With no facade to ask, the answer is dual mode, so the banners fall back to the fixed top-right
// and top-left pair.
bool DualMode() {
  const ShowAdsController* facade = ShowAdsController::Instance();
  return facade == nullptr || facade->bannerCountType == BannerCountType::DualBanner;
}

// The call carries no purpose of its own: AdCaller sets Data_Container::currentRewardedAdId before
// it asks for an ad. Without a wallet nothing is paid.
void PayReward() {
  if (progress::Data_Container* wallet = progress::Data_Container::Instance())
    wallet->RewardedAdWatched();
}

}  // namespace

AdmobAdsController::AdmobAdsController() {
  // ShowAppOpenAd schedules this step through Invoke under the same string, so the two names must
  // stay equal.
  RegisterInvokable("ShowAppOpenAdInvoke", [this] { ShowAppOpenAdInvoke(); });
}

void AdmobAdsController::Awake() {
  SingletonAwake();
  // A controller that did not become the registered instance stops here, and again in Start, so a
  // duplicate neither asks for consent nor resets the state of the first.
  if (instance.get() != this) return;
  owner_.Reset(this);
  // One SDK session per registered controller: a new game starts uninitialised.
  isAdmobInitialized.reset();
}

// --- Launch and consent ---

void AdmobAdsController::Start() {
  if (instance.get() != this) return;
  Guarded([this] {
    sdk::MobileAds& ads = Sdk();
    ads.SetiOSAppPauseOnBackground(true);
    // Set before anything is loaded: the ad event handlers below call the facade and the
    // controller directly, and so depend on running on the main thread.
    ads.SetRaiseAdEventsOnMainThread(true);
    ads.SetRequestConfiguration({TestDeviceIds});
    InitializeGoogleMobileAdsConsent();
    // Consent stored by an earlier run lets the SDK start before gathering ends.
    const GoogleMobileAdsConsentController* consent = GoogleMobileAdsConsentController::Instance();
    if (consent != nullptr && consent->CanRequestAds()) InitializeGoogleMobileAds();
  });
}

void AdmobAdsController::InitializeGoogleMobileAdsConsent() {
  GoogleMobileAdsConsentController* consent = GoogleMobileAdsConsentController::Instance();
  // Thrown before the time scale is touched, so a scene without the consent controller is not left
  // frozen.
  if (consent == nullptr) throw MissingSdk("The consent controller is not in the scene");
  DebugExtensions::Log("Google Mobile Ads gathering consent.");
  // The freeze comes before GatherConsent: if the answer arrived during that call, the opposite
  // order would set the scale to 1 first and then leave it at 0.
  engine::Time::SetTimeScale(0.0f);
  engine::Ref<AdmobAdsController> self(this);
  consent->GatherConsent([self](const std::optional<std::string>& error) {
    if (AdmobAdsController* controller = self.get()) {
      controller->OnConsentGathered(error);
    } else {
      // The game is never left frozen, whoever is left to hear the answer.
      engine::Time::SetTimeScale(1.0f);
    }
  });
}

void AdmobAdsController::OnConsentGathered(const std::optional<std::string>& error) {
  if (error) {
    DebugExtensions::LogError("Failed to gather consent with error: " + *error);
  } else {
    const sdk::ConsentInformation* information = sdk::ConsentInformation::Instance();
    const sdk::ConsentStatus status =
        information != nullptr ? information->consentStatus() : sdk::ConsentStatus::Unknown;
    DebugExtensions::Log(std::string("Google Mobile Ads consent updated: ") +
                         sdk::ConsentStatusName(status));
  }
  // Asked after an error too, since a failed gathering does not by itself rule out ads: consent
  // stored earlier may still allow them. The guard around the start keeps a failure there from
  // skipping the line that unfreezes the game.
  const GoogleMobileAdsConsentController* consent = GoogleMobileAdsConsentController::Instance();
  if (consent != nullptr && consent->CanRequestAds())
    Guarded([this] { InitializeGoogleMobileAds(); });
  engine::Time::SetTimeScale(1.0f);
}

void AdmobAdsController::InitializeGoogleMobileAds() {
  // The flag has three states: empty for not started, false for under way, true for ready. Start
  // and OnConsentGathered can both get here in one launch; when stored consent let Start go first,
  // the second call finds false or true and returns.
  if (isAdmobInitialized.has_value()) return;
  isAdmobInitialized = false;
  DebugExtensions::Log("Google Mobile Ads Initializing.");
  engine::Ref<AdmobAdsController> self(this);
  // This only tells whether the request went out. The outcome of the initialisation itself arrives
  // in OnInitialized.
  const bool started = Guarded(
      [self] {
        Sdk().Initialize([self](std::optional<sdk::InitializationStatus> status) {
          if (AdmobAdsController* controller = self.get()) controller->OnInitialized(status);
        });
        return true;
      },
      false);
  // A start that could not even be asked for counts as a failed one: nothing retries it.
  if (!started) isAdmobInitialized.reset();
}

void AdmobAdsController::OnInitialized(const std::optional<sdk::InitializationStatus>& status) {
  if (!status) {
    DebugExtensions::LogError("Google Mobile Ads initialization failed.");
    // Back to empty rather than false, because false would turn away a later
    // InitializeGoogleMobileAds call, such as the one made when consent is answered after this
    // failure.
    isAdmobInitialized.reset();
    return;
  }
  for (const auto& [adapter, adapterStatus] : status->adapterStatusMap) {
    DebugExtensions::Log("Adapter " + adapter + " is " +
                         sdk::AdapterStateName(adapterStatus.initializationState));
  }
  DebugExtensions::Log("Google Mobile Ads initialization complete.");
  // Must be true before the facade is told to begin: the interstitial checks refuse, without
  // loading, while it is anything else.
  isAdmobInitialized = true;
  MainThreadDispatcher::Enqueue(owner_, [] {
    if (ShowAdsController* facade = ShowAdsController::Instance())
      facade->InitialAdsCallForAllNetworks();
  });
  // The controller listens to its own events. One set is added per successful start, and the
  // has_value check prevents a second start after a success; a doubled set would handle each close
  // twice and could pay a reward twice.
  OnInterstitialAdClosedEvent.AddListener([this] { OnInterstitialAdClosed(); });
  OnInterstitialAdLoadedEvent.AddListener([this] { OnInterstitialAdLoaded(); });
  OnRewardedInterstitialAdClosedEvent.AddListener([this] { OnRewardedInterstitialAdClosed(); });
  OnRewardedInterstitialAdLoadedEvent.AddListener([this] { OnRewardedInterstitialAdLoaded(); });
}

// --- Interstitial ---

bool AdmobAdsController::IsInterstitialAdAvailable() {
  return Guarded(
      [this] {
        // Comparing the optional with true rejects both the empty and the false state, so nothing
        // is requested before the SDK is ready.
        if (isAdmobInitialized != true) return false;
        if (interstitialAd != nullptr && interstitialAd->CanShowAd()) return true;
        // The load finishes in a callback, so this call still answers false; the caller has to ask
        // again later.
        RequestAndLoadInterstitialAd();
        return false;
      },
      false);
}

void AdmobAdsController::RequestAndLoadInterstitialAd() {
  // Offline, this returns before the old ad is dropped. Online, the old ad is destroyed first, and
  // there is none to show until the callback stores a new one.
  if (!ShowAdsController::IsInternetAvailable()) return;
  if (interstitialAd != nullptr) {
    interstitialAd->Destroy();
    interstitialAd.reset();
  }
  // The answer can come after the controller is gone. The lambda therefore holds a Ref and checks
  // it, where a captured this would dangle.
  engine::Ref<AdmobAdsController> self(this);
  Sdk().LoadInterstitialAd(
      _interstitialID, sdk::AdRequest{},
      [self](std::shared_ptr<sdk::InterstitialAd> ad, std::optional<sdk::LoadAdError> error) {
        AdmobAdsController* controller = self.get();
        if (controller == nullptr) return;
        if (ad == nullptr || error) {
          DebugExtensions::LogError("interstitial ad failed to load an ad with error : " +
                                    ErrorText(error));
          return;
        }
        DebugExtensions::Log("Interstitial ad loaded with response : " +
                             ad->GetResponseInfo().ToString());
        // Stored before the loaded event is raised, so its listeners already find the new ad in
        // place.
        controller->interstitialAd = ad;
        controller->OnInterstitialAdLoadedEvent.Invoke();
        ad->OnAdFullScreenContentClosed.AddListener([self] {
          if (AdmobAdsController* owner = self.get()) owner->OnInterstitialAdClosedEvent.Invoke();
        });
      });
}

void AdmobAdsController::ShowInterstitialAd() {
  Guarded([this] {
    if (interstitialAd == nullptr || !interstitialAd->CanShowAd()) return;
    interstitialAd->Show();
    // The conditional selects the field itself, so a single assignment stamps one of two times.
    // With the flag set at time 42, the rewarded time becomes 42 and the plain interstitial time
    // keeps its value.
    if (ShowAdsController* facade = ShowAdsController::Instance()) {
      (facade->isCurrentCallIsRewardedCall ? facade->lastTimeRewardedInterstitialAdCalled
                                           : facade->lastTimeInterstitialAdCalled) =
          engine::Time::time();
    }
  });
}

void AdmobAdsController::OnInterstitialAdClosed() {
  MainThreadDispatcher::Enqueue(owner_, [this] {
    // The next one is asked for before an interstitial shown as a reward pays.
    IsInterstitialAdAvailable();
    // The flag is read when the queued work runs, not when the ad was shown, so it has to go on
    // describing this ad until then.
    const ShowAdsController* facade = ShowAdsController::Instance();
    if (facade != nullptr && facade->isCurrentCallIsRewardedCall) PayReward();
  });
}

// --- Rewarded interstitial ---

bool AdmobAdsController::IsRewardedInterstitialAdAvailable() {
  return Guarded(
      [this] {
        if (isAdmobInitialized != true) return false;
        if (rewardedInterstitialAd != nullptr && rewardedInterstitialAd->CanShowAd()) return true;
        RequestAndLoadRewardedInterstitialAd();
        return false;
      },
      false);
}

// Works like RequestAndLoadInterstitialAd on its own ad slot and events, and adds a handler for an
// ad that loads but cannot open.
void AdmobAdsController::RequestAndLoadRewardedInterstitialAd() {
  if (!ShowAdsController::IsInternetAvailable()) return;
  if (rewardedInterstitialAd != nullptr) {
    rewardedInterstitialAd->Destroy();
    rewardedInterstitialAd.reset();
  }
  engine::Ref<AdmobAdsController> self(this);
  Sdk().LoadRewardedInterstitialAd(
      _rewarded_interstitialID, sdk::AdRequest{},
      [self](std::shared_ptr<sdk::RewardedInterstitialAd> ad,
             std::optional<sdk::LoadAdError> error) {
        AdmobAdsController* controller = self.get();
        if (controller == nullptr) return;
        if (ad == nullptr || error) {
          DebugExtensions::LogError("interstitial ad failed to load an ad with error : " +
                                    ErrorText(error));
          return;
        }
        DebugExtensions::Log("Interstitial ad loaded with response : " +
                             ad->GetResponseInfo().ToString());
        controller->rewardedInterstitialAd = ad;
        controller->OnRewardedInterstitialAdLoadedEvent.Invoke();
        ad->OnAdFullScreenContentClosed.AddListener([self] {
          if (AdmobAdsController* owner = self.get())
            owner->OnRewardedInterstitialAdClosedEvent.Invoke();
        });
        // Raised on the main thread. The facade promised a video; the player learns that
        // none is coming, and the next one is loaded.
        ad->OnAdFullScreenContentFailed.AddListener([self](sdk::AdError failure) {
          DebugExtensions::LogError(
              "Rewarded interstitial ad failed to open full screen content with error : " +
              failure.ToString());
          if (ShowAdsController* facade = ShowAdsController::Instance())
            facade->ShowRewardedAdNotAvailablePanel();
          // Called for its side effect: it requests a replacement once the current ad can no
          // longer be shown.
          if (AdmobAdsController* owner = self.get()) owner->IsRewardedInterstitialAdAvailable();
        });
      });
}

void AdmobAdsController::ShowRewardedInterstitialAd() {
  Guarded([this] {
    if (rewardedInterstitialAd == nullptr || !rewardedInterstitialAd->CanShowAd()) return;
    // Copied into a local so that the reward callback captures the owner reference and not this,
    // which may be gone when the reward is earned.
    const engine::Ref<engine::Object> owner = owner_;
    // The reward is paid on this event, not on close; an ad given up early pays nothing.
    rewardedInterstitialAd->Show(
        [owner](sdk::Reward) { MainThreadDispatcher::Enqueue(owner, [] { PayReward(); }); });
    if (ShowAdsController* facade = ShowAdsController::Instance())
      facade->lastTimeRewardedInterstitialAdCalled = engine::Time::time();
  });
}

// Closing only prepares the next ad. Paying here as well would reward the player twice.
void AdmobAdsController::OnRewardedInterstitialAdClosed() { IsRewardedInterstitialAdAvailable(); }

// --- App-open ad ---

void AdmobAdsController::DestroyAd() {
  if (_appOpenAd == nullptr) return;
  DebugExtensions::Log("Destroying app open ad.");
  _appOpenAd->Destroy();
  _appOpenAd.reset();
}

void AdmobAdsController::LoadAppOpenAd() {
  Guarded([this] {
    // Whatever is held, expired or already shown, is released before the request, so no app-open
    // ad is available until the new one arrives.
    DestroyAd();
    DebugExtensions::Log("Loading app open ad.");
    engine::Ref<AdmobAdsController> self(this);
    Sdk().LoadAppOpenAd(
        appOpenAd_id, sdk::AdRequest{},
        [self](std::shared_ptr<sdk::AppOpenAd> ad, std::optional<sdk::LoadAdError> error) {
          if (AdmobAdsController* controller = self.get())
            controller->OnAppOpenLoaded(std::move(ad), error);
        });
  });
}

void AdmobAdsController::OnAppOpenLoaded(std::shared_ptr<sdk::AppOpenAd> ad,
                                         const std::optional<sdk::LoadAdError>& error) {
  if (error) {
    DebugExtensions::LogError("App open ad failed to load an ad with error : " + error->ToString());
    return;
  }
  if (ad == nullptr) {
    DebugExtensions::LogError(
        "Unexpected error: App open ad load event fired with  null ad and null error.");
    return;
  }
  DebugExtensions::Log("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
  // The ad, its expiry and its handlers are all in place before the facade is asked to show it,
  // because ShowAppOpenAd here rejects an ad whose expiry has not been set ahead of the clock.
  _appOpenAd = ad;
  _expireTime = localClock() + TIMEOUT;
  RegisterAppOpenHandlers(*ad);
  // Just the first ad loaded is shown straight away; later loads wait to be asked for. The flag is
  // raised before the call, so it stays set even when there is no facade to show the ad.
  if (!isFirstAppOpenAdShown) {
    isFirstAppOpenAdShown = true;
    if (ShowAdsController* facade = ShowAdsController::Instance()) facade->ShowAppOpenAd();
  }
}

void AdmobAdsController::RegisterAppOpenHandlers(sdk::AppOpenAd& ad) {
  engine::Ref<AdmobAdsController> self(this);
  // Captures nothing and finds the facade when the event fires, so it works even if the controller
  // has been destroyed meanwhile.
  const auto hideCanvasLater = [] {
    if (ShowAdsController* facade = ShowAdsController::Instance())
      facade->Invoke("HideBlackAppOpenCanvas", HideAppOpenCanvasDelaySeconds);
  };
  ad.OnAdPaid.AddListener([](sdk::AdValue value) {
    DebugExtensions::Log("App open ad paid " + std::to_string(value.value) + " " +
                         value.currencyCode + ".");
  });
  ad.OnAdImpressionRecorded.AddListener(
      [] { DebugExtensions::Log("App open ad recorded an impression."); });
  ad.OnAdClicked.AddListener([] { DebugExtensions::Log("App open ad was clicked."); });
  ad.OnAdFullScreenContentOpened.AddListener(
      [] { DebugExtensions::Log("App open ad full screen content opened."); });
  ad.OnAdFullScreenContentClosed.AddListener([self, hideCanvasLater] {
    DebugExtensions::Log("App open ad full screen content closed.");
    if (AdmobAdsController* controller = self.get()) controller->LoadAppOpenAd();
    hideCanvasLater();
  });
  // ShowAppOpenAd raised the canvas before the ad was tried, so a failure must take it down too,
  // or the screen would stay covered.
  ad.OnAdFullScreenContentFailed.AddListener([hideCanvasLater](sdk::AdError error) {
    DebugExtensions::LogError("App open ad failed to open full screen content with error : " +
                              error.ToString());
    hideCanvasLater();
  });
}

bool AdmobAdsController::AppOpenUsable() const {
  // An ad loaded at time T is usable up to, but not including, T + TIMEOUT, provided the SDK still
  // agrees to show it.
  return _appOpenAd != nullptr && _appOpenAd->CanShowAd() && localClock() < _expireTime;
}

bool AdmobAdsController::IsAppOpenReadyToShow() {
  return Guarded(
      [this] {
        // An expired ad counts as a miss, and the load that follows replaces it.
        if (AppOpenUsable()) return true;
        LoadAppOpenAd();
        return false;
      },
      false);
}

void AdmobAdsController::ShowAppOpenAd() {
  Guarded([this] {
    if (!AppOpenUsable()) {
      DebugExtensions::LogError("App open ad is not ready yet.");
      return;
    }
    DebugExtensions::Log("Showing app open ad.");
    ShowAdsController* facade = ShowAdsController::Instance();
    if (facade == nullptr) return;
    facade->lastTimeAppOpenAdCalled = engine::Time::time();
    // The canvas goes up first and the ad follows after the facade's wait time, so the screen is
    // already covered when the ad opens. Without a facade neither step happens.
    facade->ShowBlackAppOpenCanvas();
    Invoke("ShowAppOpenAdInvoke", facade->waitTimeToCallAppOpenAfterHideBanner);
  });
}

void AdmobAdsController::ShowAppOpenAdInvoke() {
  Guarded([this] {
    // The ad may have been destroyed by a new load during the wait, so the pointer is tested
    // again.
    if (_appOpenAd != nullptr) _appOpenAd->Show();
  });
}

// --- Banners ---

void AdmobAdsController::CreateBanner1() {
  // Dual mode ignores the authored single-mode size and position: this banner takes the top right,
  // and RequestBannerAd puts the second at the top left.
  if (DualMode()) {
    adSize = sdk::AdSize::Banner();
    adPosition = sdk::AdPosition::TopRight;
  } else {
    adSize = SizeOf(adSize_InSingleMode);
    adPosition = adPosition_InSingleMode;
  }
  bannerView = Sdk().CreateBannerView(_bannerID, adSize, adPosition);
  // A refused view leaves the pointer null, which lets RequestBannerAdSafeNullCheck try again
  // later.
  if (bannerView != nullptr) bannerView->LoadAd(sdk::AdRequest{});
}

void AdmobAdsController::RequestBannerAd() {
  Guarded([this] {
    // The old view is destroyed before its pointer is replaced, so a repeated request does not
    // leave an earlier banner behind on screen.
    if (bannerView != nullptr) {
      bannerView->Destroy();
      bannerView.reset();
    }
    CreateBanner1();
    if (DualMode()) {
      if (bannerView_2 != nullptr) {
        bannerView_2->Destroy();
        bannerView_2.reset();
      }
      adSize_2 = sdk::AdSize::Banner();
      adPosition_2 = sdk::AdPosition::TopLeft;
      bannerView_2 = Sdk().CreateBannerView(_bannerID_2, adSize_2, adPosition_2);
      if (bannerView_2 != nullptr) bannerView_2->LoadAd(sdk::AdRequest{});
    }
    if (ShowAdsController* facade = ShowAdsController::Instance())
      facade->ShowBlackBarBannerCanvas();
  });
}

void AdmobAdsController::RequestBannerAdSafeNullCheck() {
  Guarded([this] {
    // Unlike RequestBannerAd, this keeps an existing first banner and creates one only where there
    // is none.
    if (bannerView == nullptr) CreateBanner1();
    if (ShowAdsController* facade = ShowAdsController::Instance())
      facade->ShowBlackBarBannerCanvas();
  });
}

void AdmobAdsController::ShowBannerAd() {
  Guarded([this] {
    ShowAdsController* facade = ShowAdsController::Instance();
    const auto showOrRecreate = [this, facade](const std::shared_ptr<sdk::BannerView>& view) {
      if (view == nullptr) {
        RequestBannerAdSafeNullCheck();
        return;
      }
      view->Show();
      if (facade != nullptr) facade->ShowBlackBarBannerCanvas();
    };
    showOrRecreate(bannerView);
    if (DualMode()) showOrRecreate(bannerView_2);
  });
}

void AdmobAdsController::HideBannerAd() {
  Guarded([this] {
    // Hiding keeps the loaded views, so ShowBannerAd can bring them back without a new request.
    if (bannerView != nullptr) bannerView->Hide();
    if (DualMode() && bannerView_2 != nullptr) bannerView_2->Hide();
    if (ShowAdsController* facade = ShowAdsController::Instance())
      facade->HideBlackBarBannerCanvas();
  });
}

void AdmobAdsController::DestroyBannerAd() {
  Guarded([this] {
    // Resetting the pointer after Destroy sends the next ShowBannerAd to its create path and keeps
    // it from calling Show on a dead view.
    if (bannerView != nullptr) {
      bannerView->Destroy();
      bannerView.reset();
    }
    if (DualMode() && bannerView_2 != nullptr) {
      bannerView_2->Destroy();
      bannerView_2.reset();
    }
    if (ShowAdsController* facade = ShowAdsController::Instance())
      facade->DestroyBlackBarBannerCanvas();
  });
}

}  // namespace trailhead::ads
