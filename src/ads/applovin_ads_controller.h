#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/main_thread_dispatcher.h"
#include "foundation/singleton.h"
#include "platform/engine/ref.h"
#include "platform/sdk/max_sdk.h"

namespace trailhead::ads {

/// The adapter to network B (AppLovin MAX). It initialises the SDK once consent allows ads
/// and serves the facade with interstitials, rewarded ads, app-open ads and banners, tracks
/// loads in flight, retries failed loads with a growing delay, and freezes the game while an
/// interstitial is on screen. The SDK raises every event on a thread of its own; each
/// handler here hands its whole action to the main thread queue, so that it runs on the main
/// thread at the next drain, in the order the events came. Main thread only, apart from the
/// listeners' hand-over.
class ApplovinAdsController : public foundation::Singleton<ApplovinAdsController> {
 public:
  ApplovinAdsController();

  // --- Authored (the settings replace the placeholders) ---
  std::string MaxSdkKey;
  std::string AppOpenAdUnitId = "ENTER_AppOpen_AD_UNIT_ID_HERE";
  std::string BannerAdUnitId_1 = "ENTER_BANNER_AD_UNIT_ID_HERE";
  std::string BannerAdUnitId_2 = "ENTER_BANNER_AD_UNIT_ID_HERE";
  std::string InterstitialAdUnitId = "ENTER_INTERSTITIAL_AD_UNIT_ID_HERE";
  std::string RewardedAdUnitId = "ENTER_REWARD_AD_UNIT_ID_HERE";

  /// An interstitial load is in flight, or loading was given up for this run.
  bool isInterstitialInProgress = false;
  /// A rewarded load is in flight.
  bool isRewardedInProgress = false;

  bool IsInitialized() const;
  /// Sets up the ad kinds the facade's switches allow, once the SDK and the remote flags are
  /// ready; until then a call does nothing and a later one tries again.
  void InitializeAllAds();
  bool IsInterstitialAdAvailable();
  void LoadInterstitial();
  void ShowInterstitialAd();
  bool IsRewardedAdAvailable();
  void LoadRewardedAd();
  void ShowRewardedAd();
  void LoadAppOpenAd();
  bool IsAppOpenReadyToShow();
  void ShowAdIfReady();
  void ShowAppOpenAdInvoke();
  void RequestBannerAd();
  void ShowBannerAd();
  void HideBannerAd();
  void DestroyBannerAd();

 protected:
  void Awake() override;
  /// The launch: the key, then the SDK's start once consent allows ads.
  void Start() override;
  void OnDestroy() override;

 private:
  void InitialAdsCallForApplovin();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void RetryAdLoadingOnFailed();
  void RetryRewardedAdOnFailed();
  void OnAppOpenLoaded();
  void OnAppOpenDismissed();
  void OnBannerLoaded(const std::string& adUnitId);

  /// Subscribes `handler` to an SDK event so that it runs on the main thread at the next
  /// drain, with the event's arguments, unless this controller has gone by then.
  template <class... Args>
  void OnMainThread(sdk::SdkEvent<Args...>& event,
                    std::type_identity_t<std::function<void(Args...)>> handler) {
    const engine::Ref<engine::Object> owner = owner_;
    const int id = event.AddListener([owner, handler = std::move(handler)](Args... args) {
      foundation::MainThreadDispatcher::Enqueue(owner, [handler, args...] { handler(args...); });
    });
    subscriptions_.push_back([&event, id] { event.RemoveListener(id); });
  }

  bool isLocallyInitializedFlag = false;
  bool isFirstAppOpenAdShown = false;
  int interstitialRetryAttempt = 0;
  bool interstitialInitializedLocally = false;
  int rewardedRetryAttempt = 0;
  bool rewardedInitializedLocally = false;

  engine::Ref<engine::Object> owner_;
  std::vector<std::function<void()>> subscriptions_;
};

}  // namespace trailhead::ads
