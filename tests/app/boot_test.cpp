/*
 * Boots the game inside the test process and steps it frame by frame, from the first scene through
 * consent and loading to the menu, or straight to a scene named in the options. Input goes in as
 * simulated clicks on objects found by name, and results are read from the scene, the engine and
 * the store. A clicked object must exist first, so the tests step until its panel or scene is
 * there. The last test also holds the save file's write lock to make commits fail.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "app/boot/save_failure_banner.h"
#include "foundation/coroutine_extensions.h"
#include "foundation/debug_extensions.h"
#include "foundation/hard_core_system_settings_controller.h"
#include "foundation/main_thread_dispatcher.h"
#include "mission/sound_manager.h"
#include "platform/engine/time.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/ui/text.h"
#include "progress/data_container.h"
#include "progress/database_manager.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {
namespace {

// The sound manager gets an ASSERT since the line after it dereferences the pointer. A failed
// ASSERT leaves just this helper, and the calling test carries on.
void ExpectLongLivedObjects() {
  EXPECT_NE(progress::DatabaseManager::instance.get(), nullptr);
  EXPECT_NE(progress::Data_Container::Instance(), nullptr);
  EXPECT_NE(foundation::CoroutineExtensions::Instance(), nullptr);
  EXPECT_NE(foundation::DebugExtensions::Instance(), nullptr);
  EXPECT_NE(foundation::MainThreadDispatcher::Instance(), nullptr);
  EXPECT_NE(foundation::HardCoreSystemSettingsController::Instance(), nullptr);
  ASSERT_NE(mission::SoundManager::instance.get(), nullptr);
  EXPECT_TRUE(mission::SoundManager::instance->bgAudioSource->isPlaying()) << "the music";
}

TEST(Boot, FirstSceneHandsOverToTheMenuThroughItsLoadingScreen) {
  TestGame game;
  ASSERT_TRUE(game.Boot());
  EXPECT_EQ(game.activeSceneName(), "Boot");
  // The game stands still while the ad consent is gathered from the first frame on, and then
  // while the first run's consent question waits; the screen counts game time.
  game.Step();
  ASSERT_TRUE(game.StepUntil([&] { return game.Find("FirstRunConsentPanel") != nullptr; }, 120));
  // A time scale of zero is how the question holds the game still. The answer must bring it back
  // to 1, or the loading screen's game-time count would never advance.
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  ASSERT_TRUE(ui::ClickByName("ConsentYesButton"));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // Half-way through the loading screen's minimum time: still on the first scene.
  game.StepSeconds(0.5);
  EXPECT_EQ(game.activeSceneName(), "Boot");
  engine::GameObject* value = game.Find("LoadingValueText");
  engine::GameObject* bar = game.Find("LoadingBar");
  ASSERT_NE(value, nullptr);
  ASSERT_NE(bar, nullptr);
  const std::string shown = value->GetComponent<ui::Text>()->text;
  const std::string prefix = "LOADING...     ";
  // The prefix has to match before the number is cut out behind it, since std::stoi throws on text
  // without digits. At half time "LOADING...     50" yields 50, and 45 to 55 passes; the bar's
  // fill has the same tolerance, 0.45 to 0.55.
  ASSERT_EQ(shown.rfind(prefix, 0), 0u) << shown;
  EXPECT_NEAR(std::stoi(shown.substr(prefix.size())), 50, 5) << shown;
  EXPECT_NEAR(bar->GetComponent<ui::Image>()->fillAmount, 0.5f, 0.05f);
  ASSERT_TRUE(game.StepUntil([&] { return game.activeSceneName() == "MainMenu"; }, 120));
  ExpectLongLivedObjects();
  EXPECT_EQ(game.Find("BootCanvas"), nullptr) << "the loading screen went with its scene";
}

TEST(Boot, DevelopmentMenuLeadsToTheDevelopmentScenes) {
  app::Options options;
  options.startScene = "DevMenu";
  TestGame game(options);
  ASSERT_TRUE(game.Boot());
  game.Step(2);
  ASSERT_TRUE(ui::ClickByName("Showcase"));
  game.Step();
  EXPECT_EQ(game.activeSceneName(), "Showcase");
  EXPECT_NE(progress::Data_Container::Instance(), nullptr) << "kept across the load";
}

TEST(Boot, MenuQuitEndsTheRun) {
  TestGame game;
  ASSERT_TRUE(game.Boot());
  ASSERT_TRUE(game.StepUntil([&] { return game.Find("FirstRunConsentPanel") != nullptr; }, 120));
  ASSERT_TRUE(ui::ClickByName("ConsentYesButton"));
  ASSERT_TRUE(game.StepUntil([&] { return game.activeSceneName() == "MainMenu"; }, 300));
  game.Step();
  ASSERT_TRUE(ui::ClickByName("AcceptPolicyButton"));
  ASSERT_TRUE(ui::ClickByName("QuitButton"));
  // The first click must leave the request unset; it is the confirmation's button that raises it.
  EXPECT_FALSE(game.engine().quitRequested()) << "the confirmation comes first";
  ASSERT_TRUE(ui::ClickByName("QuitYesButton"));
  EXPECT_TRUE(game.engine().quitRequested());
}

TEST(Boot, StartSceneGoesStraightThereAfterBuildingTheLongLivedObjects) {
  app::Options options;
  options.startScene = "GamePlay";
  TestGame game(options);
  ASSERT_TRUE(game.Boot());
  game.Step();
  EXPECT_EQ(game.activeSceneName(), "GamePlay");
  ExpectLongLivedObjects();
  // These extra frames give a late scene change the time to show itself; a check right after the
  // first frame could miss it.
  game.Step(120);
  EXPECT_EQ(game.activeSceneName(), "GamePlay") << "no hand-over pulls it back to the menu";
}

TEST(Boot, FirstLaunchNeverRecordsAZeroResolution) {
  TestGame game;
  ASSERT_TRUE(game.Boot());
  game.Step(2);
  EXPECT_GT(game.game().store().GetInt("MobileRam"), 0);
  EXPECT_GT(engine::Screen::currentResolution().width, 0);
  EXPECT_GT(engine::Screen::currentResolution().height, 0);
}

TEST(Boot, ABannerSaysProgressIsNotSavedWhileCommitsFailAndGoesWhenOneWorks) {
  TestGame game;
  ASSERT_TRUE(game.Boot());
  game.Step(2);
  // Found by type: the strip's object is hidden while all is well.
  auto* banner = game.engine().FindObjectOfType<app::SaveFailureBanner>();
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->strip->activeSelf());
  sqlite3* other = nullptr;
  // A second connection stands in for another program. BEGIN IMMEDIATE takes SQLite's write lock
  // at once rather than at the first write, so the game's commits are refused from here until the
  // rollback.
  ASSERT_EQ(sqlite3_open(game.game().store().file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Gives the game a change to save while the lock is held, so that the following frames have a
  // commit that can fail.
  game.game().store().SetInt("Coins", 100);
  game.Step(3);
  EXPECT_TRUE(banner->strip->activeSelf());
  EXPECT_EQ(banner->label->text.rfind("Progress not saved: ", 0), 0u) << banner->label->text;
  EXPECT_EQ(banner->label->text, "Progress not saved: another program is using the save file");
  game.engine().LoadScene("MainMenu");
  game.Step(3);
  // The pointer found before the scene load is used again here and below, so the test depends on
  // the banner object outliving its scene.
  EXPECT_TRUE(banner->strip->activeSelf()) << "it stays through scene changes";
  // Nothing was written in this transaction, so the rollback just frees the lock. The banner must
  // then hide within two frames, without a further change from the test.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  game.Step(2);
  EXPECT_FALSE(banner->strip->activeSelf());
}

}  // namespace
}  // namespace trailhead::testing
