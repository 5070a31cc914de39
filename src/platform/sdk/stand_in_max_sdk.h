#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/sdk/ad_load_planner.h"
#include "platform/sdk/max_sdk.h"
#include "platform/sdk/sdk_thread.h"
#include "platform/sdk/stand_in_settings.h"

namespace trailhead::ui {
class Text;
}

namespace trailhead::sdk {

class BannerLayer;
class TestAdScreen;

/// Network B's stand-in. Loads answer after their unit's latency, as the settings plan them
/// (`AdLoadPlanner`); every event comes from the SDK's thread on the worker service, never
/// the main thread. A shown ad is the `TestAdScreen`; banners are bars of the `BannerLayer`
/// with their background colour; the mediation debugger is a screen of its own. Main
/// thread, apart from what `MaxSdk` says.
class StandInMaxSdk final : public MaxSdk {
 public:
  /// `engine`, `screen` and `banners` must outlive this.
  StandInMaxSdk(engine::Engine& engine, const StandInSettings& settings, TestAdScreen& screen,
                BannerLayer& banners);
  ~StandInMaxSdk() override;

  /// Whether a key looks like a real one: 86 letters, digits and hyphens. Any thread.
  static bool IsWellFormedKey(const std::string& key);

  void SetSdkKey(const std::string& sdkKey) override;
  void InitializeSdk() override;
  bool IsInitialized() const override;
  void LoadInterstitial(const std::string& adUnitId) override;
  bool IsInterstitialReady(const std::string& adUnitId) const override;
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                        const std::string& customData) override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) const override;
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                      const std::string& customData) override;
  void LoadAppOpenAd(const std::string& adUnitId) override;
  bool IsAppOpenAdReady(const std::string& adUnitId) const override;
  void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement,
                     const std::string& customData) override;
  void CreateBanner(const std::string& adUnitId, MaxBannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, MaxColor color) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;
  void DestroyBanner(const std::string& adUnitId) override;
  void StartBannerAutoRefresh(const std::string& adUnitId) override;
  void StopBannerAutoRefresh(const std::string& adUnitId) override;
  void ShowMediationDebugger() override;

  /// Frame hook: banners follow their loads and refreshes; the debugger's lines follow the
  /// states.
  void BeginFrame() override;

  /// Loads started so far for one ad unit of a kind (tests).
  int loadCount(AdKind kind, const std::string& adUnitId) const;
  bool debuggerShowing() const { return static_cast<bool>(debugger_); }
  /// The debugger's lines as shown: adapters, then ad units.
  std::string DebuggerText() const;

  static constexpr int DebuggerSortingOrder = 31800;

 private:
  struct UnitState {
    bool loading = false;
    bool ready = false;
    int loads = 0;
    int shown = 0;
    std::string lastError;
  };
  struct BannerState {
    MaxBannerPosition position = MaxBannerPosition::TopCenter;
    MaxColor color{0.0f, 0.0f, 0.0f, 0.0f};
    bool shown = false;
    bool placed = false;
    bool autoRefresh = false;
    double nextRefresh = 0.0;
  };
  using UnitKey = std::pair<AdKind, std::string>;

  MaxFullScreenAdEvents& EventsOf(AdKind kind);
  MaxAdInfo InfoFor(AdKind kind, const std::string& adUnitId, const std::string& placement) const;
  void Load(AdKind kind, const std::string& adUnitId);
  bool IsReady(AdKind kind, const std::string& adUnitId) const;
  void Show(AdKind kind, const std::string& adUnitId, const std::string& placement);
  void LoadBanner(const std::string& adUnitId);
  void SyncBanners();
  void UpdateDebugger();
  std::string BannerKey(const std::string& adUnitId) const { return "B/" + adUnitId; }

  engine::Engine& engine_;
  TestAdSettings screens_;
  TestAdScreen& screen_;
  BannerLayer& banners_;
  AdLoadPlanner planner_;
  SdkThread thread_;
  AdNetworkSettings network_;
  std::string key_;
  bool initStarted_ = false;

  // Shared with the SDK's thread, which ends loads; everything else is the main thread's.
  mutable std::mutex mutex_;
  bool initialized_ = false;
  std::map<UnitKey, UnitState> units_;

  std::map<std::string, BannerState> bannerStates_;
  engine::Ref<engine::GameObject> debugger_;
  engine::Ref<ui::Text> debuggerLeft_;
  engine::Ref<ui::Text> debuggerRight_;
};

}  // namespace trailhead::sdk
