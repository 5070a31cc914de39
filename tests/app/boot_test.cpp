#include <gtest/gtest.h>

#include "foundation/coroutine_extensions.h"
#include "foundation/debug_extensions.h"
#include "foundation/hard_core_system_settings_controller.h"
#include "foundation/main_thread_dispatcher.h"
#include "mission/sound_manager.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/pointer_simulation.h"
#include "progress/data_container.h"
#include "progress/database_manager.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {
namespace {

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

TEST(Boot, FirstSceneHandsOverToTheMenuKeepingItsLongLivedObjects) {
  TestGame game;
  ASSERT_TRUE(game.Boot());
  EXPECT_EQ(game.activeSceneName(), "Boot");
  ASSERT_TRUE(game.StepUntil([&] { return game.activeSceneName() == "MainMenu"; }, 300));
  ExpectLongLivedObjects();
  EXPECT_EQ(game.Find("BootHandOver"), nullptr);
}

TEST(Boot, MenuLeadsToTheDevelopmentScenesAndQuits) {
  TestGame game;
  ASSERT_TRUE(game.Boot());
  ASSERT_TRUE(game.StepUntil([&] { return game.activeSceneName() == "MainMenu"; }, 300));
  game.Step();
  ASSERT_TRUE(ui::ClickByName("Showcase"));
  game.Step();
  EXPECT_EQ(game.activeSceneName(), "Showcase");
  EXPECT_NE(progress::Data_Container::Instance(), nullptr) << "kept across the load";
}

TEST(Boot, MenuQuitEndsTheRun) {
  TestGame game;
  ASSERT_TRUE(game.Boot());
  ASSERT_TRUE(game.StepUntil([&] { return game.activeSceneName() == "MainMenu"; }, 300));
  game.Step();
  ASSERT_TRUE(ui::ClickByName("Quit"));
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

}  // namespace
}  // namespace trailhead::testing
