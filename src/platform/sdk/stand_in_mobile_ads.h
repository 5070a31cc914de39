#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/sdk/ad_load_planner.h"
#include "platform/sdk/mobile_ads.h"
#include "platform/sdk/sdk_thread.h"
#include "platform/sdk/stand_in_settings.h"

namespace trailhead::sdk {

class BannerLayer;
class TestAdScreen;

/// Network A's stand-in. Loads answer after their unit's latency, as the settings plan them
/// (`AdLoadPlanner`); callbacks and events come from the SDK's thread on the worker service,
/// or through the main thread queue once asked to. A shown ad is the `TestAdScreen`; banners
/// are bars of the `BannerLayer`. The app-state notifier follows the engine's application
/// pause. Main thread, apart from what `MobileAds` says.
class StandInMobileAds final : public MobileAds {
 public:
  /// `engine`, `screen` and `banners` must outlive this.
  StandInMobileAds(engine::Engine& engine, const StandInSettings& settings, TestAdScreen& screen,
                   BannerLayer& banners);
  ~StandInMobileAds() override;

  void SetiOSAppPauseOnBackground(bool pause) override;
  void SetRaiseAdEventsOnMainThread(bool onMainThread) override;
  void SetRequestConfiguration(const RequestConfiguration& configuration) override;
  void Initialize(std::function<void(std::optional<InitializationStatus>)> onComplete) override;
  bool IsInitialized() const override;
  void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                          AdLoadCallback<InterstitialAd> onLoaded) override;
  void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  AdLoadCallback<RewardedInterstitialAd> onLoaded) override;
  void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                     AdLoadCallback<AppOpenAd> onLoaded) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                               AdPosition position) override;

  /// Frame hook: shows the banners whose loads have come in.
  void BeginFrame() override;
  /// Engine hook: the app-state notifier.
  void ApplicationPaused(bool paused) override;

  /// What the game asked for (tests).
  bool raiseEventsOnMainThread() const { return mainThreadEvents_; }
  bool iOSAppPauseOnBackground() const { return iOSPause_; }
  const RequestConfiguration& requestConfiguration() const { return configuration_; }
  /// Loads started so far.
  int loadCount() const { return loads_; }

  // For the ad objects: main thread.
  /// Raises `event` on the event thread: the SDK's thread, then the main thread when asked.
  void Raise(std::function<void()> event);
  void RaiseAfter(double seconds, std::function<void()> event);
  /// Covers the screen with a loaded ad; false when it cannot show (another ad is up).
  bool ShowFullScreen(const std::shared_ptr<FullScreenAd>& ad, AdKind kind,
                      std::function<void()> rewardEarned);
  /// The planned outcome of the next load of `adUnitId` for `kind`.
  PlannedLoad Plan(const std::string& adUnitId, AdKind kind) {
    return planner_.Plan(adUnitId, kind);
  }
  static LoadAdError ErrorFor(const PlannedLoad& plan);
  ResponseInfo NextResponse();
  BannerLayer& banners() { return banners_; }
  engine::Engine& engine() { return engine_; }

 private:
  template <class Ad, class Concrete>
  void Load(const std::string& adUnitId, AdKind kind, AdLoadCallback<Ad> onLoaded);

  engine::Engine& engine_;
  TestAdSettings screens_;
  TestAdScreen& screen_;
  BannerLayer& banners_;
  AdLoadPlanner planner_;
  SdkThread thread_;
  std::vector<std::pair<std::string, bool>> adapters_;
  double initLatency_ = 0.0;
  bool initFails_ = false;
  bool mainThreadEvents_ = false;
  bool iOSPause_ = false;
  RequestConfiguration configuration_;
  std::shared_ptr<std::atomic<bool>> initialized_ = std::make_shared<std::atomic<bool>>(false);
  int loads_ = 0;
  int responses_ = 0;
  // What the main-thread posts are owned by, so that none runs once the SDK has gone.
  engine::Object lifetime_{"StandInMobileAds"};
  engine::Ref<engine::Object> owner_{&lifetime_};
  std::vector<std::weak_ptr<BannerView>> bannerViews_;
};

}  // namespace trailhead::sdk
