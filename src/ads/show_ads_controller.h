#pragma once

#include <cstdint>
#include <memory>

#include "foundation/singleton.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/sdk/mobile_ads.h"

namespace trailhead::ads {

enum class BannerCountType : std::int32_t { SingleBanner = 0, DualBanner = 1 };

/// The one door to advertising. Callers ask it for an interstitial, a rewarded ad, an app-open
/// ad or banners; it decides from the remote switches, the spacing since the last ads and the
/// network's reachability whether one may show now, and which network serves it. It also
/// owns the overlays shown around ads and starts the preloading of every ad once, when both
/// networks and the remote flags are ready. Times are seconds of the game clock (scaled).
/// Main thread only.
class ShowAdsController : public foundation::Singleton<ShowAdsController> {
 public:
  ShowAdsController();

  // --- Remote switches and delays (the flags document overwrites them). ---
  bool showInterstitialAdsFlag = false;
  bool showRewardedAdsFlag = false;
  bool showBannerAdsFlag = false;
  bool showCustomNativeAdsFlag = false;
  bool doShowMediatedBanner = false;
  bool doShowMediatedAppOpen = false;
  bool doShowAppOpenAfterAd = false;
  bool doShowInGameAds = false;
  float inGameAdsDelayTime = 90.0f;
  float interstitialAdDelayTime = 10.0f;
  float rewardedAdDelayTime = 30.0f;

  // --- When the networks last showed ads; -30 lets the first requests pass at once. ---
  float lastTimeInterstitialAdCalled = -30.0f;
  float lastTimeRewardedInterstitialAdCalled = -30.0f;
  float lastTimeAppOpenAdCalled = -30.0f;

  BannerCountType bannerCountType = BannerCountType::DualBanner;
  /// The most recent show request should pay when its ad completes.
  bool isCurrentCallIsRewardedCall = false;
  /// Between raising the black app-open canvas and showing the app-open ad.
  float waitTimeToCallAppOpenAfterHideBanner = 0.5f;

  // --- The overlays once created, and the authored templates they come from. ---
  engine::Ref<engine::GameObject> canvasBlackBarInstantiateObject;
  engine::Ref<engine::GameObject> canvasBlackAppOpenInstantiateObject;
  engine::Ref<engine::GameObject> adNotAvailableCanvasInstance;
  std::shared_ptr<const engine::Template> canvasBlackBarTemplate;
  std::shared_ptr<const engine::Template> canvasBlackAppOpenTemplate;
  std::shared_ptr<const engine::Template> adNotAvailableCanvasTemplate;

  /// The one-time start of ad loading; does nothing until AdMob, AppLovin MAX and the remote
  /// flags are all ready, and nothing after it has run once.
  void InitialAdsCallForAllNetworks();
  void ShowInterstitialAd(bool doForceAdmobAd, bool doConsiderAsRewardedAd);
  /// True when a network was asked to show a rewarded ad; false when the ad-not-available
  /// panel was shown instead.
  bool ShowRewardedAd(bool doForceAdmobAd);
  void ShowAppOpenAd();
  void LoadAppOpenAd();
  /// Requests the banner(s) from the selected network; retries three times while it is not
  /// ready (after 5, 10 and 15 s).
  void LoadBannerAd();
  /// Banner visibility on the selected network. A failure in the controller is logged and
  /// raised again.
  void ShowBannerAd();
  void HideBannerAd();
  void DestroyBannerAd();

  void ShowBlackBarBannerCanvas();
  void HideBlackBarBannerCanvas();
  void DestroyBlackBarBannerCanvas();
  void ShowBlackAppOpenCanvas();
  void HideBlackAppOpenCanvas();
  void DestroyBlackAppOpenCanvas();
  /// Shows the panel and hides it again 2 s later.
  void ShowRewardedAdNotAvailablePanel();
  void HideRewardedAdNotAvailablePanel();
  void DestroyRewardedAdNotAvailablePanel();

  /// Shortens the loading screen, if one is up, to 1 s.
  void SkipLoadingScreen();
  /// True unless the platform reports the network as unreachable.
  static bool IsInternetAvailable();

  /// The AdMob SDK's app-state notifier: the foreground offers an app-open ad.
  void OnAppStateChanged(sdk::AppState state);

 protected:
  /// Main thread, whenever the app is paused (true) or resumed (false).
  void OnApplicationPause(bool pauseStatus) override;

 private:
  static float Now();
  static bool AdmobReady();
  bool AppOpenGapPassed(float now) const;
  void ShowOverlay(engine::Ref<engine::GameObject>& overlay,
                   const std::shared_ptr<const engine::Template>& source, const char* what);

  bool isInitialAdsCallForAllNetworksAlreadyCalled = false;
  bool isApplicationPaused = false;
  int bannerLoadCount = 0;
};

}  // namespace trailhead::ads
