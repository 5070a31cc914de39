#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdk/sdk_event.h"

// Network A: an ad SDK in the shape of Google Mobile Ads. The game talks to `MobileAds` and
// the ad objects it hands out; `StandInMobileAds` is our own implementation for desktop and
// tests, and a real binding implements the same classes.
//
// Threads. Every call is made on the main thread. Callbacks and events are raised on one of
// the SDK's own threads (a worker of the engine's worker service, one at a time, in the
// order they happen), unless `SetRaiseAdEventsOnMainThread(true)` was asked first: then
// each is posted through the main thread queue and runs at the engine's next drain, in the
// same order. The app-state notifier always reports on the main thread.

namespace trailhead::sdk {

/// Where a banner sits on the screen. `Top` is the first value, as in the real SDK.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// A banner's size in density-independent pixels (dp). A width of `FullWidth` spans the
/// screen; a height of `AutoHeight` is chosen from the screen (32, 50 or 90 dp).
struct AdSize {
  static constexpr int FullWidth = -1;
  static constexpr int AutoHeight = -2;
  int width = 320;
  int height = 50;

  /// 320 × 50, the standard banner.
  static AdSize Banner() { return {320, 50}; }
  /// Full width, height from the screen.
  static AdSize SmartBanner() { return {FullWidth, AutoHeight}; }
  /// 300 × 250.
  static AdSize MediumRectangle() { return {300, 250}; }
  /// 468 × 60.
  static AdSize IABBanner() { return {468, 60}; }
  /// 728 × 90.
  static AdSize Leaderboard() { return {728, 90}; }
  bool operator==(const AdSize&) const = default;
};

/// Test devices and other request-wide settings.
struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
};

/// A plain ad request; the game sends no targeting.
struct AdRequest {
  std::vector<std::string> keywords;
};

/// What answered a request: the mediation adapter that served it.
struct ResponseInfo {
  std::string responseId;
  std::string mediationAdapterClassName;
  /// A one-line description for the logs.
  std::string ToString() const;
};

/// A failure the SDK reports: a code of its own, its domain and a message.
struct AdError {
  int code = 0;
  std::string domain;
  std::string message;
  /// A one-line description for the logs ("Code: 3, Domain: ..., Message: ...").
  std::string ToString() const;
};

/// A failed load; carries what answered it, when something did.
struct LoadAdError : AdError {
  ResponseInfo responseInfo;
};

/// Money an ad earned.
struct AdValue {
  enum class PrecisionType { Unknown, Estimated, PublisherProvided, Precise };
  PrecisionType precision = PrecisionType::Unknown;
  /// In micro-units of the currency (1 000 000 = one unit).
  std::int64_t value = 0;
  std::string currencyCode;
};

/// What a rewarded ad grants.
struct Reward {
  std::string type;
  double amount = 0.0;
};

/// One mediation adapter's state after initialisation.
enum class AdapterState { NotReady, Ready };
struct AdapterStatus {
  AdapterState initializationState = AdapterState::NotReady;
  std::string description;
  /// How long the adapter took, milliseconds.
  int latencyMillis = 0;
};
/// "NotReady" or "Ready".
const char* AdapterStateName(AdapterState state);

/// What initialisation reports: every adapter's state by its class name.
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapterStatusMap;
};

/// Whether the app is in front of the player.
enum class AppState { Foreground, Background };

/// A loaded full-screen ad and its events. The game holds it (`shared_ptr`) from its load
/// callback until it destroys it; the SDK keeps its own hold while the ad is on screen.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  /// Main thread. True while the ad is loaded, not yet shown and not destroyed.
  virtual bool CanShowAd() const = 0;
  /// Main thread. Releases the ad; it can no longer be shown. Safe to repeat.
  virtual void Destroy() = 0;
  /// Main thread. What served the ad.
  virtual ResponseInfo GetResponseInfo() const = 0;
  /// Main thread. The ad-unit id it was loaded for.
  virtual std::string GetAdUnitID() const = 0;

  /// The ad earned money (raised after its impression).
  SdkEvent<AdValue> OnAdPaid;
  /// The ad was seen.
  SdkEvent<> OnAdImpressionRecorded;
  /// The player clicked the ad.
  SdkEvent<> OnAdClicked;
  /// The ad covers the screen.
  SdkEvent<> OnAdFullScreenContentOpened;
  /// The player closed the ad; the game is back.
  SdkEvent<> OnAdFullScreenContentClosed;
  /// Show failed (already shown, destroyed, another ad on screen); the ad never opened.
  SdkEvent<AdError> OnAdFullScreenContentFailed;
};

/// A full-screen ad between levels; closing it at any time is fine.
class InterstitialAd : public FullScreenAd {
 public:
  /// Main thread. Covers the screen with the ad. Once per ad.
  virtual void Show() = 0;
};

/// A full-screen ad that grants a reward when watched to the end.
class RewardedInterstitialAd : public FullScreenAd {
 public:
  /// Main thread. Covers the screen with the ad; `userRewardEarnedCallback` is called (on
  /// the event thread) when the player has earned the reward, and never when they give up.
  virtual void Show(std::function<void(Reward)> userRewardEarnedCallback) = 0;
};

/// A full-screen ad shown as the app opens or comes back to the front.
class AppOpenAd : public FullScreenAd {
 public:
  /// Main thread. Covers the screen with the ad. Once per ad.
  virtual void Show() = 0;
};

/// A banner: a bar of its size at its position, above the game's UI, while shown. Made by
/// `MobileAds::CreateBannerView`; visible once loaded, until hidden or destroyed.
class BannerView {
 public:
  virtual ~BannerView() = default;
  /// Main thread. Loads (and, once loaded, shows) the banner; a later load refreshes it.
  virtual void LoadAd(const AdRequest& request) = 0;
  /// Main thread. Shows it again after `Hide`.
  virtual void Show() = 0;
  /// Main thread. Takes it off the screen; it stays loaded.
  virtual void Hide() = 0;
  /// Main thread. Removes it for good. Safe to repeat.
  virtual void Destroy() = 0;
  /// Main thread. Size on the current screen, window pixels (0 before it has a size).
  virtual float GetHeightInPixels() const = 0;
  virtual float GetWidthInPixels() const = 0;

  SdkEvent<> OnBannerAdLoaded;
  SdkEvent<LoadAdError> OnBannerAdLoadFailed;
  SdkEvent<AdValue> OnAdPaid;
  SdkEvent<> OnAdImpressionRecorded;
  SdkEvent<> OnAdClicked;
};

/// A load's answer: the ad, or nothing and the error.
template <class Ad>
using AdLoadCallback =
    std::function<void(std::shared_ptr<Ad> ad, std::optional<LoadAdError> error)>;

/// The SDK. A binding is a frame system of the running engine (the boot adds it, and it is
/// found through `Instance`); it lives until the engine has gone.
class MobileAds : public engine::FrameSystem {
 public:
  /// Main thread. The binding added to the current engine, or nullptr (no ads in this run).
  static MobileAds* Instance();

  /// Main thread, before `Initialize`. An iOS setting (pause the app while full-screen ads
  /// show); kept, and without effect elsewhere.
  virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
  /// Main thread, before anything is loaded. True: callbacks and events are posted to the
  /// main thread queue and run at the engine's next drain, in order.
  virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
  /// Main thread. Applies to the requests made from now on.
  virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
  /// Main thread. Starts the SDK; `onComplete` receives every adapter's state, or nothing
  /// when initialisation failed. It may take a while. A second call reports again.
  virtual void Initialize(
      std::function<void(std::optional<InitializationStatus> status)> onComplete) = 0;
  /// Main thread. Whether initialisation has completed successfully.
  virtual bool IsInitialized() const = 0;

  /// Main thread. Loads one ad for the ad unit; `onLoaded` is called once, after the load's
  /// latency, with the ad or the error. Several loads may be in flight at once.
  virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  AdLoadCallback<InterstitialAd> onLoaded) = 0;
  /// Main thread. As `LoadInterstitialAd`, for a rewarded interstitial.
  virtual void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                          AdLoadCallback<RewardedInterstitialAd> onLoaded) = 0;
  /// Main thread. As `LoadInterstitialAd`, for an app-open ad.
  virtual void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                             AdLoadCallback<AppOpenAd> onLoaded) = 0;
  /// Main thread. A banner view for the ad unit, not yet loaded. The caller holds it.
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;

  /// The app-state notifier: the app went to the background or came back to the front
  /// (the engine's application pause: the window minimised or restored, the platform's
  /// pause, a full-screen ad covering the game). Raised on the main thread, as the engine
  /// raises OnApplicationPause.
  SdkEvent<AppState> AppStateChanged;
};

}  // namespace trailhead::sdk
