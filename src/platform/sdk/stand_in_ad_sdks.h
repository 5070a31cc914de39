#pragma once

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/settings.h"

namespace trailhead::sdk {

class BannerLayer;
class StandInConsent;
class StandInMaxSdk;
class StandInMobileAds;
class TestAdScreen;

/// The object names of the stand-ins' screens, for the bot and the tests (they click them
/// through the real input path). Every screen is a canvas above all of the game's.
struct StandInAdScreens {
  /// The full-screen test ad's canvas, while an ad is up.
  static constexpr const char* AdCanvas = "TestAdCanvas";
  /// Its close button; active once the ad has run for its close delay.
  static constexpr const char* CloseButton = "TestAdCloseButton";
  /// A rewarded ad closed early asks first: give up the reward, or keep watching.
  static constexpr const char* GiveUpPanel = "TestAdGiveUpPanel";
  static constexpr const char* GiveUpButton = "TestAdGiveUpButton";
  static constexpr const char* KeepWatchingButton = "TestAdKeepWatchingButton";
  /// The consent form and its two answers.
  static constexpr const char* ConsentCanvas = "ConsentFormCanvas";
  static constexpr const char* ConsentButton = "ConsentAgreeButton";
  static constexpr const char* DoNotConsentButton = "ConsentDisagreeButton";
  /// Network B's mediation debugger and its close button.
  static constexpr const char* DebuggerCanvas = "MediationDebuggerCanvas";
  static constexpr const char* DebuggerCloseButton = "MediationDebuggerCloseButton";
  /// The banners' canvas.
  static constexpr const char* BannerCanvas = "TestBannerCanvas";
};

/// The stand-ins for the two ad networks and the consent library in one run: made by the
/// boot (or a test) from the settings' "sdk" object and added to the engine as its frame
/// systems, so that `MobileAds::Instance()`, `MaxSdk::Instance()` and
/// `ConsentInformation::Instance()` find them. Their randomness is seeded from the settings
/// ("sdk"/"seed"), so a fixed-step run repeats exactly.
///
/// Lifetime: made on the main thread after the engine; destroyed after the engine (scenes
/// that go with the engine may still call the SDKs), never while it runs frames.
class StandInAdSdks {
 public:
  /// Main thread. Reads "/sdk" of the engine's settings. Returns nullptr, with the reason
  /// naming the offending key in `error`, when a knob makes no sense (a fill rate outside
  /// 0 to 1, a negative latency, an unknown ad kind...).
  static std::unique_ptr<StandInAdSdks> Create(engine::Engine& engine, std::string* error);
  ~StandInAdSdks();
  StandInAdSdks(const StandInAdSdks&) = delete;
  StandInAdSdks& operator=(const StandInAdSdks&) = delete;

  StandInMobileAds& mobileAds() { return *mobileAds_; }
  StandInMaxSdk& max() { return *max_; }
  StandInConsent& consent() { return *consent_; }
  TestAdScreen& screen() { return *screen_; }
  BannerLayer& banners() { return *banners_; }

 private:
  StandInAdSdks() = default;
  engine::Engine* engine_ = nullptr;
  std::unique_ptr<TestAdScreen> screen_;
  std::unique_ptr<BannerLayer> banners_;
  std::unique_ptr<StandInMobileAds> mobileAds_;
  std::unique_ptr<StandInMaxSdk> max_;
  std::unique_ptr<StandInConsent> consent_;
};

}  // namespace trailhead::sdk
