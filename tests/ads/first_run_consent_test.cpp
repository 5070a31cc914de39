// The first scene's own consent question: it holds the game on the first run, after the
// network's consent form when that is asked, and stays away once answered.

#include <string>
#include <vector>

#include "ads/set_user_access_value_for_ad_networkds.h"
#include "tests/ads/ads_fixture.h"

namespace trailhead::testing {
namespace {

class FirstRunConsentTest : public AdsTest {
 protected:
  /// Boots the game from its first scene, as a player starts it, on `dataDir`.
  void BootFromFirstScene(const std::string& dataDir,
                          const nlohmann::json& overrides = nlohmann::json::object()) {
    nlohmann::json settings = BaseSettings();
    settings.merge_patch(overrides);
    const std::string config = (configDir.path() / "first_run.json").string();
    std::ofstream(config) << settings.dump();
    app::Options options;
    options.configFile = config;
    options.dataDir = dataDir;
    options.fixedDt = Frame;
    game = std::make_unique<TestGame>(options);
    ASSERT_TRUE(game->Boot());
    game->engine().appInfo().reachability = [] {
      return engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    };
    engine::GameObject& holder = game->engine().CreateObject("FlagsDownload");
    game->engine().DontDestroyOnLoad(holder);
    flagsComponent = &holder.AddComponent<FlagsArrival>();
    flagsComponent->dataDownloadedFromServerFlag = true;
  }

  bool PanelUp() const { return game->Find("FirstRunConsentPanel") != nullptr; }
  static int Stored(const char* key) { return store::PlayerPrefs::GetInt(key, -1); }
};

TEST_F(FirstRunConsentTest, TheQuestionHoldsTheFirstSceneUntilAnsweredAndIsAskedOnce) {
  using Consent = ads::SetUserAccessValueForAdNetworkds;
  struct Case {
    const char* name;
    const char* region;  // the network's consent form comes first where it is required
    const char* button;
    int stored;
  };
  const std::vector<Case> cases = {
      {"yes", "notRequired", "ConsentYesButton", 1},
      {"no, after the network's form", "required", "ConsentNoButton", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    nlohmann::json settings;
    settings["sdk"]["consent"]["region"] = c.region;
    BootFromFirstScene(dir.path().string(), settings);
    if (std::string(c.region) == "required") {
      ASSERT_TRUE(StepUntil(
          [&] { return game->Find(sdk::StandInAdScreens::ConsentButton) != nullptr; }, 5.0));
      EXPECT_FALSE(PanelUp()) << "two questions at once";
      StepSeconds(0.5);
      EXPECT_FALSE(PanelUp());
      ASSERT_TRUE(ui::ClickByName(sdk::StandInAdScreens::ConsentButton));
    }
    ASSERT_TRUE(StepUntil([&] { return PanelUp(); }, 5.0));
    // Frozen: the game clock stands and the first scene stays.
    const float frozenAt = Now();
    StepSeconds(3.0);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(Now(), frozenAt);
    EXPECT_EQ(game->activeSceneName(), "Boot");
    EXPECT_EQ(Stored(Consent::IsConsentSettedKey), -1);
    // The ads start meanwhile: the first app-open ad raises its black screen and then waits
    // on the frozen clock. The question stays above it, and answering lets the ad go on.
    ASSERT_TRUE(facade().canvasBlackAppOpenInstantiateObject);
    EXPECT_TRUE(facade().canvasBlackAppOpenInstantiateObject->activeSelf());

    ASSERT_TRUE(ui::ClickByName(c.button));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(Stored(Consent::IsConsentSettedKey), 1);
    EXPECT_EQ(Stored(Consent::ConsentValueKey), c.stored);
    EXPECT_TRUE(StepUntil([&] { return AdOnScreen(); }, 2.0));
    ASSERT_TRUE(CloseAd());
    ASSERT_TRUE(StepUntil([&] { return game->activeSceneName() == "MainMenu"; }, 10.0));
    EXPECT_FALSE(PanelUp());
    EXPECT_EQ(Logged("unknown scene"), 0);
    game.reset();

    // The second run goes straight on.
    BootFromFirstScene(dir.path().string(), settings);
    bool asked = false;
    ASSERT_TRUE(StepUntil(
        [&] {
          asked = asked || PanelUp();
          // This run's app-open ad, closed as a player would.
          if (game->Find(sdk::StandInAdScreens::CloseButton) != nullptr)
            ui::ClickByName(sdk::StandInAdScreens::CloseButton);
          return game->activeSceneName() == "MainMenu";
        },
        10.0));
    EXPECT_FALSE(asked);
    EXPECT_EQ(Stored(Consent::ConsentValueKey), c.stored);
    game.reset();
  }
}

}  // namespace
}  // namespace trailhead::testing
