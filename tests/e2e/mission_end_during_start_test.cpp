// A mission that ends in the half second between the start click and the driving screen keeps
// its end screen alone: the driving controls do not come back over it.

#include <gtest/gtest.h>

#include "mission/game_manager.h"
#include "platform/ui/pointer_simulation.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {
namespace {

using mission::GameManager;

TEST(MissionEnd, AnOutcomeRightAfterTheStartClickKeepsTheDrivingScreenHidden) {
  app::Options options;
  options.startScene = "GamePlay";
  options.mode = 0;
  options.level = 0;
  options.vehicle = 0;
  TestGame game(options);
  ASSERT_TRUE(game.Boot());
  ASSERT_TRUE(game.StepUntil([] { return GameManager::instance.get() != nullptr; }, 10));
  GameManager& manager = *GameManager::instance;
  ASSERT_TRUE(game.StepUntil([&] { return manager.objectivePanel->activeSelf(); }, 60 * 30));
  ASSERT_TRUE(ui::ClickByName("StartButton"));
  manager.MissionFail(1);  // the clock ran out just then
  game.StepSeconds(1.5);
  EXPECT_TRUE(manager.missionFailPanel->activeSelf());
  EXPECT_FALSE(manager.gameplayPanel->activeSelf());
}

}  // namespace
}  // namespace trailhead::testing
