#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/sdk_event.h"

// Network B: a mediation SDK in the shape of AppLovin MAX. The game talks to `MaxSdk`;
// `StandInMaxSdk` is our own implementation for desktop and tests, and a real binding
// implements the same class.
//
// Threads. Every call is made on the main thread. Every event is raised on one of the SDK's
// own threads (a worker of the engine's worker service, one at a time, in the order they
// happen), never on the main thread: a listener that touches the game hands its work to the
// main thread queue.

namespace trailhead::sdk {

/// The SDK's error codes (the values of the real SDK).
enum class MaxErrorCode {
  Unspecified = -1,
  NoFill = 204,
  AdLoadFailed = -5001,
  AdDisplayFailed = -4205,
  NetworkError = -1000,
  NetworkTimeout = -1001,
  NoNetwork = -1009,
  FullscreenAdAlreadyShowing = -23,
  FullscreenAdNotReady = -24,
  InvalidAdUnitId = -5603,
};
/// The code's name ("NoFill", "NoNetwork"...), for the logs.
const char* MaxErrorCodeName(MaxErrorCode code);

/// A failure the SDK reports.
struct MaxErrorInfo {
  MaxErrorCode code = MaxErrorCode::Unspecified;
  std::string message;
  int mediatedNetworkErrorCode = 0;
  std::string mediatedNetworkErrorMessage;
};

/// What served an ad and what it earned.
struct MaxAdInfo {
  std::string adUnitIdentifier;
  /// "INTER", "REWARDED", "APPOPEN" or "BANNER".
  std::string adFormat;
  std::string networkName;
  std::string networkPlacement;
  std::string placement;
  std::string creativeIdentifier;
  /// In units of the currency (US dollars); -1 when unknown.
  double revenue = -1.0;
  std::string revenuePrecision;
};

/// What a rewarded ad grants.
struct MaxReward {
  std::string label;
  int amount = 0;
};

/// What initialisation reports.
struct MaxSdkConfiguration {
  bool isSuccessfullyInitialized = false;
  std::string countryCode;
};

/// Where a banner sits.
enum class MaxBannerPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
};

/// A colour, components 0 to 1.
struct MaxColor {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
};

/// The events of one full-screen ad kind; the first argument is always the ad-unit id.
struct MaxFullScreenAdEvents {
  SdkEvent<std::string, MaxAdInfo> OnAdLoadedEvent;
  SdkEvent<std::string, MaxErrorInfo> OnAdLoadFailedEvent;
  SdkEvent<std::string, MaxErrorInfo, MaxAdInfo> OnAdDisplayFailedEvent;
  SdkEvent<std::string, MaxAdInfo> OnAdDisplayedEvent;
  SdkEvent<std::string, MaxAdInfo> OnAdClickedEvent;
  /// The player closed the ad.
  SdkEvent<std::string, MaxAdInfo> OnAdHiddenEvent;
  /// Raised once per shown ad, after it was displayed.
  SdkEvent<std::string, MaxAdInfo> OnAdRevenuePaidEvent;
};

/// The rewarded kind's events: the full-screen ones and the reward.
struct MaxRewardedAdEvents : MaxFullScreenAdEvents {
  /// The player watched to the end; raised before the ad is hidden. Never for one given up.
  SdkEvent<std::string, MaxReward, MaxAdInfo> OnAdReceivedRewardEvent;
};

/// The banners' events; the first argument is the banner's ad-unit id.
struct MaxBannerAdEvents {
  SdkEvent<std::string, MaxAdInfo> OnAdLoadedEvent;
  SdkEvent<std::string, MaxErrorInfo> OnAdLoadFailedEvent;
  SdkEvent<std::string, MaxAdInfo> OnAdClickedEvent;
  SdkEvent<std::string, MaxAdInfo> OnAdRevenuePaidEvent;
};

/// The SDK. A binding is a frame system of the running engine (the boot adds it, and it is
/// found through `Instance`); it lives until the engine has gone.
class MaxSdk : public engine::FrameSystem {
 public:
  /// Main thread. The binding added to the current engine, or nullptr (no ads in this run).
  static MaxSdk* Instance();

  /// Initialisation finished: `isSuccessfullyInitialized` says how. Raised once per
  /// `InitializeSdk`, which may take a while.
  SdkEvent<MaxSdkConfiguration> OnSdkInitializedEvent;
  MaxFullScreenAdEvents Interstitial;
  MaxRewardedAdEvents Rewarded;
  MaxFullScreenAdEvents AppOpen;
  MaxBannerAdEvents Banner;

  /// Main thread, before `InitializeSdk`. The account's key: 86 letters, digits and hyphens.
  virtual void SetSdkKey(const std::string& sdkKey) = 0;
  /// Main thread. Starts the SDK; `OnSdkInitializedEvent` follows. A malformed key fails it.
  virtual void InitializeSdk() = 0;
  /// Main thread. Whether initialisation has completed successfully.
  virtual bool IsInitialized() const = 0;

  /// Main thread. Loads one interstitial for the ad unit (a load already in flight for it is
  /// left to finish); `Interstitial.OnAdLoadedEvent` or `OnAdLoadFailedEvent` follows after
  /// the load's latency. Before initialisation it fails at once.
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  /// Main thread. Whether a loaded interstitial waits to be shown.
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  /// Main thread. Covers the screen with the loaded interstitial; without one,
  /// `OnAdDisplayFailedEvent`. `placement` and `customData` are passed through.
  virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                                const std::string& customData = {}) = 0;

  /// Main thread. As the interstitial calls, for rewarded ads (`Rewarded` events).
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                              const std::string& customData = {}) = 0;

  /// Main thread. As the interstitial calls, for app-open ads (`AppOpen` events).
  virtual void LoadAppOpenAd(const std::string& adUnitId) = 0;
  virtual bool IsAppOpenAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = {},
                             const std::string& customData = {}) = 0;

  /// Main thread. Creates the banner for the ad unit at `position` and starts loading it
  /// (`Banner` events); it stays off the screen until `ShowBanner`. Creating it again
  /// replaces it.
  virtual void CreateBanner(const std::string& adUnitId, MaxBannerPosition position) = 0;
  /// Main thread. The colour behind the banner, over the whole width of its row.
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, MaxColor color) = 0;
  /// Main thread. Puts the banner on the screen (drawn once loaded); unknown ids are ignored.
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
  /// Main thread. Removes the banner for good.
  virtual void DestroyBanner(const std::string& adUnitId) = 0;
  /// Main thread. Reloads the banner now and then while shown (each reload raises the
  /// banner's loaded or load-failed event again).
  virtual void StartBannerAutoRefresh(const std::string& adUnitId) = 0;
  virtual void StopBannerAutoRefresh(const std::string& adUnitId) = 0;

  /// Main thread. Opens the mediation debugger: a screen listing the adapters and the ad
  /// units with their states, over everything, until its close button.
  virtual void ShowMediationDebugger() = 0;
};

}  // namespace trailhead::sdk
