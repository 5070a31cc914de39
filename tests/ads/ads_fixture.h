#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/admob_ads_controller.h"
#include "ads/applovin_ads_controller.h"
#include "ads/google_mobile_ads_consent_controller.h"
#include "ads/server_flags_readiness.h"
#include "ads/show_ads_controller.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/sdk/max_sdk.h"
#include "platform/sdk/mobile_ads.h"
#include "platform/sdk/stand_in_ad_sdks.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/pointer_simulation.h"
#include "progress/data_container.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {

/// A text of the shipped settings, by JSON pointer ("/ads/applovin/RewardedAdUnitId"), so that
/// the tests follow the authored ad-unit ids.
inline std::string ShippedSetting(const std::string& pointer) {
  std::ifstream file(std::string(TRAILHEAD_SOURCE_CONTENT_DIR) + "/settings.json");
  return nlohmann::json::parse(file).at(nlohmann::json::json_pointer(pointer)).get<std::string>();
}

/// The remote flags downloader's readiness, as the tests decide it.
struct FlagsArrival : engine::Component, ads::ServerFlagsReadiness {
  bool dataDownloadedFromServerFlag = false;
  bool DataDownloadedFromServer() const override { return dataDownloadedFromServerFlag; }
};

/// The whole game, headless, with the stand-in networks and consent library of the first
/// scene, the logging gate open, quick stand-ins (short latencies and ads) and frames of
/// 1/64 s, so that game times are exact binary fractions. `Boot` takes settings merged over
/// these.
class AdsTest : public ::testing::Test {
 protected:
  static constexpr double Frame = 1.0 / 64.0;

  static nlohmann::json BaseSettings() {
    // No flags downloader: the tests decide when the flags arrive.
    return nlohmann::json::parse(R"({
      "remote": {"flagsUrl": ""},
      "logging": {"onlyDebugInEditorMode": false, "debugEnabled": true},
      "sdk": {
        "seed": 7,
        "mobileAds": {"initLatencySeconds": 0.25,
                      "defaults": {"loadLatencySeconds": 0.25, "fillRate": 1.0}},
        "max": {"initLatencySeconds": 0.25,
                "defaults": {"loadLatencySeconds": 0.25, "fillRate": 1.0}},
        "consent": {"region": "notRequired", "updateLatencySeconds": 0.125},
        "screens": {"closeAfterSeconds": 0.5, "interstitialSeconds": 1.0,
                    "rewardedSeconds": 2.0, "appOpenSeconds": 1.0}
      },
      "ads": {"facade": {"showInterstitialAdsFlag": true, "showRewardedAdsFlag": true}}
    })");
  }

  /// Boots with `overrides` merged over the base settings. The flags have arrived when
  /// `flagsArrived` says so; `flags().dataDownloadedFromServerFlag` changes it later.
  void Boot(const nlohmann::json& overrides = nlohmann::json::object(), bool flagsArrived = true) {
    nlohmann::json settings = BaseSettings();
    settings.merge_patch(overrides);
    const std::string config = (configDir.path() / "ads.json").string();
    std::ofstream(config) << settings.dump();
    app::Options options;
    options.configFile = config;
    options.startScene = "DevMenu";
    options.fixedDt = Frame;
    game = std::make_unique<TestGame>(options);
    ASSERT_TRUE(game->Boot());
    // The boot makes the stand-ins when it knows them; otherwise they are made here, before
    // the first frame, where the controllers look for them.
    if (sdk::MobileAds::Instance() == nullptr) {
      std::string error;
      sdks = sdk::StandInAdSdks::Create(game->engine(), &error);
      ASSERT_NE(sdks, nullptr) << error;
    }
    // The stand-in networks need no network; whether it is reachable is the test's to say,
    // not the machine's.
    game->engine().appInfo().reachability = [] {
      return engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    };
    engine::GameObject& holder = game->engine().CreateObject("FlagsDownload");
    game->engine().DontDestroyOnLoad(holder);
    flagsComponent = &holder.AddComponent<FlagsArrival>();
    flagsComponent->dataDownloadedFromServerFlag = flagsArrived;
    progress::Data_Container::currentRewardedAdId =
        progress::Data_Container::GenericCallSitePurpose;
  }

  ~AdsTest() override {
    game.reset();
    sdks.reset();
  }

  // --- The game ---
  ads::ShowAdsController& facade() { return *ads::ShowAdsController::Instance(); }
  ads::AdmobAdsController& admob() { return *ads::AdmobAdsController::Instance(); }
  ads::ApplovinAdsController& applovin() { return *ads::ApplovinAdsController::Instance(); }
  FlagsArrival& flags() { return *flagsComponent; }
  static float Now() { return engine::Time::time(); }
  static int Coins() { return store::PlayerPrefs::GetInt("Coins"); }

  void Step(int frames = 1) { game->Step(frames); }
  void StepSeconds(double seconds) { game->Step(static_cast<int>(seconds / Frame + 0.5)); }
  template <class Predicate>
  bool StepUntil(Predicate predicate, double maxSeconds = 30.0) {
    return game->StepUntil(predicate, static_cast<int>(maxSeconds / Frame));
  }

  /// Until both networks are initialised and the facade's one-time start has run.
  bool NetworksReady() {
    return StepUntil([&] {
      return ads::AdmobAdsController::isAdmobInitialized == true && applovin().IsInitialized();
    });
  }
  bool AdOnScreen() const { return game->Find(sdk::StandInAdScreens::AdCanvas) != nullptr; }
  /// Waits for the ad's close button and clicks it, as a player would.
  bool CloseAd() {
    if (!StepUntil([&] { return game->Find(sdk::StandInAdScreens::CloseButton) != nullptr; }))
      return false;
    return ui::ClickByName(sdk::StandInAdScreens::CloseButton);
  }
  int Logged(std::string_view fragment) const {
    int count = 0;
    for (const auto& line : log.Lines())
      if (line.text.find(fragment) != std::string::npos) ++count;
    return count;
  }

  TempDir configDir;
  engine::LogCapture log;
  // The stand-ins go after the engine, which the game owns.
  std::unique_ptr<sdk::StandInAdSdks> sdks;
  std::unique_ptr<TestGame> game;
  FlagsArrival* flagsComponent = nullptr;
};

}  // namespace trailhead::testing
