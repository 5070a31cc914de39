#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/sdk/mobile_ads.h"

namespace trailhead::ads {

/// Banner 1's size in single-banner mode; any other value reads as `SmartBanner`.
enum class BannerSize : std::int32_t {
  Banner = 0,
  SmartBanner = 1,
  MediumRectangle = 2,
  IABBanner = 3,
  Leaderboard = 4
};

/// The adapter to network A (AdMob). It gathers consent through the consent controller,
/// initialises the SDK once consent allows ads, and serves the facade with interstitials,
/// rewarded interstitials, app-open ads and banners: at most one loaded ad of each
/// full-screen kind, reloaded after every show. The SDK is asked to raise its events on the
/// main thread, so every handler here runs there. Main thread only.
class AdmobAdsController : public foundation::Singleton<AdmobAdsController> {
 public:
  using LocalClock = std::function<std::chrono::system_clock::time_point()>;

  AdmobAdsController();

  /// No value: not started, or failed; false: initialising; true: the SDK is ready.
  inline static std::optional<bool> isAdmobInitialized;
  /// Devices that get test ads and test consent: the SDK's simulator marker and the build's
  /// test device (set from the settings).
  inline static std::vector<std::string> TestDeviceIds{"SIMULATOR"};

  // --- Authored ---
  std::string appOpenAd_id;
  std::string _bannerID;
  std::string _bannerID_2;
  std::string _interstitialID;
  std::string _rewarded_interstitialID;
  BannerSize adSize_InSingleMode = BannerSize::SmartBanner;
  sdk::AdPosition adPosition_InSingleMode = sdk::AdPosition::Top;
  /// The local time an app-open ad's lifetime is measured on; tests turn their own clock.
  LocalClock localClock = [] { return std::chrono::system_clock::now(); };

  /// The loaded interstitial, or nullptr.
  const std::shared_ptr<sdk::InterstitialAd>& InterstitialAd() const { return interstitialAd; }

  bool IsInterstitialAdAvailable();
  void RequestAndLoadInterstitialAd();
  void ShowInterstitialAd();
  bool IsRewardedInterstitialAdAvailable();
  void RequestAndLoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();
  void LoadAppOpenAd();
  bool IsAppOpenReadyToShow();
  void ShowAppOpenAd();
  void ShowAppOpenAdInvoke();
  void DestroyAd();
  void RequestBannerAd();
  void RequestBannerAdSafeNullCheck();
  void ShowBannerAd();
  void HideBannerAd();
  void DestroyBannerAd();

  /// Starts the SDK once consent allows ads; a second call returns at once.
  void InitializeGoogleMobileAds();

  /// How long a loaded app-open ad may be shown.
  static constexpr std::chrono::hours TIMEOUT{4};

 protected:
  void Awake() override;
  /// The launch: SDK settings, then consent gathering with the game frozen until it ends.
  void Start() override;

 private:
  void InitializeGoogleMobileAdsConsent();
  void OnConsentGathered(const std::optional<std::string>& error);
  void OnInitialized(const std::optional<sdk::InitializationStatus>& status);
  void OnInterstitialAdLoaded() {}
  void OnInterstitialAdClosed();
  void OnRewardedInterstitialAdLoaded() {}
  void OnRewardedInterstitialAdClosed();
  void OnAppOpenLoaded(std::shared_ptr<sdk::AppOpenAd> ad,
                       const std::optional<sdk::LoadAdError>& error);
  void RegisterAppOpenHandlers(sdk::AppOpenAd& ad);
  bool AppOpenUsable() const;
  /// Banner 1 by the facade's banner count: made and loading.
  void CreateBanner1();

  std::shared_ptr<sdk::BannerView> bannerView;
  std::shared_ptr<sdk::BannerView> bannerView_2;
  sdk::AdSize adSize = sdk::AdSize::Banner();
  sdk::AdPosition adPosition = sdk::AdPosition::TopRight;
  sdk::AdSize adSize_2 = sdk::AdSize::Banner();
  sdk::AdPosition adPosition_2 = sdk::AdPosition::TopLeft;
  std::shared_ptr<sdk::InterstitialAd> interstitialAd;
  std::shared_ptr<sdk::RewardedInterstitialAd> rewardedInterstitialAd;
  std::shared_ptr<sdk::AppOpenAd> _appOpenAd;
  std::chrono::system_clock::time_point _expireTime{};
  bool isFirstAppOpenAdShown = false;

  engine::Event<> OnInterstitialAdClosedEvent;
  engine::Event<> OnInterstitialAdLoadedEvent;
  engine::Event<> OnRewardedInterstitialAdClosedEvent;
  engine::Event<> OnRewardedInterstitialAdLoadedEvent;
  /// This controller as the owner of the work it hands to the main thread queue; made on
  /// the main thread, only ever copied elsewhere.
  engine::Ref<engine::Object> owner_;
};

}  // namespace trailhead::ads
