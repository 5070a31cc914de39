// The mission's rewarded videos through the real buttons and the stand-in networks: the
// triple reward (also while the completion screen still counts), the level skip, a payout
// that arrives once its mission has gone, and a video that fails to display.

#include <string>
#include <vector>

#include "ads/ad_caller.h"
#include "ads/show_ads_periodically_game_play.h"
#include "mission/game_manager.h"
#include "mission/level_info.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/test_ad_screen.h"
#include "progress/database_manager.h"
#include "progress/player_prefs_handler.h"
#include "tests/ads/ads_fixture.h"

namespace trailhead::testing {
namespace {

using mission::GameManager;
using progress::PlayerPrefsHandler;

// Rewarded videos only, and short ones, so that a payout can land while the completion
// screen still counts; no interstitial or app-open ad comes in between.
nlohmann::json RewardedOnly() {
  nlohmann::json settings;
  settings["sdk"]["screens"]["rewardedSeconds"] = 0.25;
  settings["sdk"]["screens"]["closeAfterSeconds"] = 0.25;
  for (const char* unit : {"/ads/admob/appOpenAd_id", "/ads/admob/_interstitialID"})
    settings["sdk"]["mobileAds"]["units"][ShippedSetting(unit)]["noFill"] = true;
  for (const char* unit : {"/ads/applovin/AppOpenAdUnitId", "/ads/applovin/InterstitialAdUnitId"})
    settings["sdk"]["max"]["units"][ShippedSetting(unit)]["noFill"] = true;
  return settings;
}

int LevelCount(int mode) {
  std::ifstream file(std::string(TRAILHEAD_SOURCE_CONTENT_DIR) + "/levels.json");
  return static_cast<int>(nlohmann::json::parse(file).at("modes").at(mode).size());
}

class MissionAdsTest : public AdsTest {
 protected:
  GameManager& M() { return *GameManager::instance; }

  /// Boots, waits for a rewarded video on network A and starts `level` of mode 0.
  void Play(int level, const nlohmann::json& settings = RewardedOnly()) {
    Boot(settings);
    ASSERT_TRUE(NetworksReady());
    ASSERT_TRUE(StepUntil([&] { return admob().IsRewardedInterstitialAdAvailable(); }));
    PlayerPrefsHandler::CurrentMode(0);
    PlayerPrefsHandler::CurrentLevel(level);
    PlayerPrefsHandler::CurrentVehicle(0);
    game->engine().LoadScene("GamePlay");
    ASSERT_TRUE(StepUntil([&] { return GameManager::instance.get() != nullptr; }, 5.0));
  }

  void Complete(int reward) {
    M().levelInfo->levelReward = reward;
    ASSERT_TRUE(StepUntil([&] { return M().objectivePanel->activeSelf(); }, 60.0));
    ASSERT_TRUE(ui::ClickByName("StartButton"));
    StepSeconds(0.6);
    auto* body = M().vehicleObj->GetComponent<physics::Rigidbody>();
    body->SetVelocity(glm::vec3(0.0f));
    M().vehicleObj->transform.SetPosition(M().levelInfo->parkingPoint->transform.position() +
                                          glm::vec3(0.0f, 0.3f, 0.0f));
    ASSERT_TRUE(StepUntil([&] { return M().isGameOver; }, 5.0));
  }

  /// Clicks the offer and watches its video to the end.
  void Watch(const char* offer) {
    ASSERT_TRUE(ui::ClickByName(offer));
    ASSERT_TRUE(AdOnScreen()) << "the facade had a video";
    ASSERT_TRUE(StepUntil(
        [&] {
          const auto* screen = game->engine().FindSystem<sdk::TestAdScreen>();
          return screen != nullptr && screen->rewardEarned();
        },
        2.0));
    ASSERT_TRUE(CloseAd());
  }
};

TEST_F(MissionAdsTest, TheTripleRewardPaysTwiceMoreAndEveryCountEndsOnTheFiguresAsTheyStand) {
  enum class When { RewardCounting, BalanceCounting, AfterTheScreen };
  for (const When when : {When::RewardCounting, When::BalanceCounting, When::AfterTheScreen}) {
    SCOPED_TRACE(static_cast<int>(when));
    Play(0);
    const int before = Coins();
    Complete(200);
    ui::Button& triple = *M().tripleRewardButton;
    ASSERT_TRUE(StepUntil([&] { return M().missionCompletePanel->activeSelf(); }, 6.0));
    EXPECT_TRUE(triple.gameObject().activeInHierarchy()) << "offered with the panel";
    if (when == When::BalanceCounting) {
      // The balance's count has begun (200 counts up in steps of 4).
      ASSERT_TRUE(StepUntil([&] { return M().coinsTextGameComplete->text == "8"; }, 3.0));
    } else if (when == When::AfterTheScreen) {
      ASSERT_TRUE(StepUntil([&] { return M().endScreenDone(); }, 6.0));
    }
    Watch("TripleRewardButton");
    Step(2);  // the payout's dispatcher step
    if (when != When::AfterTheScreen) {
      EXPECT_FALSE(M().endScreenDone()) << "paid while the screen still counted";
    }
    ASSERT_TRUE(StepUntil([&] { return M().endScreenDone(); }, 6.0));
    EXPECT_EQ(Coins() - before, 600);
    EXPECT_EQ(M().levelCompleteRewardText->text, "600");
    EXPECT_EQ(M().coinsTextGameComplete->text, std::to_string(Coins()));
    EXPECT_FALSE(triple.interactable);
    game.reset();
    sdks.reset();
  }
}

TEST_F(MissionAdsTest, TheSkipIsOfferedBelowTheLastLevelAndItsVideoLoadsTheNextLevel) {
  const int last = LevelCount(0) - 1;
  for (const int level : {1, last}) {
    SCOPED_TRACE(level);
    Play(level);
    progress::DatabaseManager::instance->SetModeLevelsUnlocked(0, level);
    ASSERT_TRUE(StepUntil([&] { return M().objectivePanel->activeSelf(); }, 60.0));
    M().MissionFail(0);
    ASSERT_TRUE(StepUntil([&] { return M().missionFailPanel->activeSelf(); }, 3.0));
    ASSERT_TRUE(M().skipLevelButton);
    if (level == last) {
      EXPECT_FALSE(M().skipLevelButton->activeSelf()) << "nothing to skip to";
    } else {
      ASSERT_TRUE(M().skipLevelButton->activeSelf());
      Watch("SkipLevelButton");
      ASSERT_TRUE(StepUntil([&] { return GameManager::instance.get() == nullptr; }, 8.0));
      ASSERT_TRUE(StepUntil([&] { return GameManager::instance.get() != nullptr; }, 8.0));
      EXPECT_EQ(game->activeSceneName(), "GamePlay");
      EXPECT_EQ(PlayerPrefsHandler::CurrentLevel(), level + 1);
      EXPECT_EQ(progress::DatabaseManager::instance->GetModeLevelsUnlocked(0), level + 1);
    }
    game.reset();
    sdks.reset();
  }
}

// Play opens levels up to 10; past it, NEXT leads to the menu and the completion card's skip
// is the way on. Below it the next level is open already, so a video would pay nothing.
TEST_F(MissionAdsTest, TheCompletionCardOffersTheSkipOnlyWhereTheNextLevelStaysLocked) {
  for (const int level : {1, 10}) {
    SCOPED_TRACE(level);
    Play(level);
    progress::DatabaseManager::instance->SetModeLevelsUnlocked(0, level);
    Complete(200);
    ASSERT_TRUE(StepUntil([&] { return M().missionCompletePanel->activeSelf(); }, 6.0));
    ASSERT_TRUE(M().completeSkipLevelButton);
    if (level == 1) {
      EXPECT_FALSE(M().completeSkipLevelButton->activeSelf()) << "NEXT goes there already";
    } else {
      ASSERT_TRUE(M().completeSkipLevelButton->activeInHierarchy());
      Watch("CompleteSkipLevelButton");
      ASSERT_TRUE(StepUntil([&] { return GameManager::instance.get() == nullptr; }, 8.0));
      ASSERT_TRUE(StepUntil([&] { return GameManager::instance.get() != nullptr; }, 8.0));
      EXPECT_EQ(PlayerPrefsHandler::CurrentLevel(), level + 1);
      EXPECT_EQ(progress::DatabaseManager::instance->GetModeLevelsUnlocked(0), level + 1);
    }
    game.reset();
    sdks.reset();
  }
}

TEST_F(MissionAdsTest, ASkipPayoutArrivingInTheMenuPaysNothingAndLogsNothingAlarming) {
  Play(1);
  ASSERT_TRUE(StepUntil([&] { return M().objectivePanel->activeSelf(); }, 60.0));
  M().Home();
  ASSERT_TRUE(StepUntil([&] { return game->activeSceneName() == "MainMenu"; }, 8.0));
  const int coins = Coins();
  const std::size_t linesBefore = log.Lines().size();
  // The skip's purpose, paid where no mission is (as the store's video slot 1 does).
  progress::Data_Container::currentRewardedAdId = progress::Data_Container::SkipLevelPurpose;
  ASSERT_TRUE(facade().ShowRewardedAd(true));
  ASSERT_TRUE(StepUntil(
      [&] {
        const auto* screen = game->engine().FindSystem<sdk::TestAdScreen>();
        return screen != nullptr && screen->rewardEarned();
      },
      2.0));
  ASSERT_TRUE(CloseAd());
  StepSeconds(1.0);
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(PlayerPrefsHandler::CurrentLevel(), 1);
  EXPECT_EQ(game->activeSceneName(), "MainMenu");
  const std::vector<engine::LogCapture::Line> lines = log.Lines();
  for (std::size_t i = linesBefore; i < lines.size(); ++i) {
    EXPECT_LT(lines[i].level, engine::LogLevel::Warning) << lines[i].text;
  }
}

TEST_F(AdsTest, ARewardedVideoThatFailsToDisplayShowsTheNotAvailablePanel) {
  // An interstitial holds the screen, so the promised video cannot open on either network.
  for (const bool admobFirst : {true, false}) {
    SCOPED_TRACE(admobFirst);
    nlohmann::json settings;
    settings["sdk"]["mobileAds"]["units"][ShippedSetting("/ads/admob/appOpenAd_id")]["noFill"] =
        true;
    settings["sdk"]["max"]["units"][ShippedSetting("/ads/applovin/AppOpenAdUnitId")]["noFill"] =
        true;
    Boot(settings);
    ASSERT_TRUE(NetworksReady());
    ASSERT_TRUE(StepUntil([&] {
      return admob().InterstitialAd() != nullptr && admob().IsRewardedInterstitialAdAvailable() &&
             applovin().IsRewardedAdAvailable();
    }));
    facade().ShowInterstitialAd(true, false);
    ASSERT_TRUE(AdOnScreen());
    progress::Data_Container::currentRewardedAdId = progress::Data_Container::TripleRewardPurpose;
    ASSERT_TRUE(facade().ShowRewardedAd(admobFirst)) << "the facade said it would show one";
    // The game stands still while a full-screen ad is up; the failure reaches it after.
    ASSERT_TRUE(CloseAd());
    ASSERT_TRUE(StepUntil(
        [&] {
          return facade().adNotAvailableCanvasInstance &&
                 facade().adNotAvailableCanvasInstance->activeSelf();
        },
        1.0));
    game.reset();
    sdks.reset();
  }
}

TEST_F(MissionAdsTest, TheGameplaySceneCarriesThePeriodicAdsAndEndScreenCallSitesOnly) {
  Play(0);
  EXPECT_NE(game->engine().FindObjectOfType<ads::ShowAdsPeriodicallyGamePlay>(), nullptr);
  EXPECT_NE(M().missionCompletePanel->GetComponent<ads::AdCaller>(), nullptr);
  EXPECT_NE(M().missionFailPanel->GetComponent<ads::AdCaller>(), nullptr);
  EXPECT_EQ(M().gameplayPanel->GetComponentInChildren<ads::AdCaller>(true), nullptr)
      << "nothing asks for an interstitial while the jeep drives";
}

}  // namespace
}  // namespace trailhead::testing
