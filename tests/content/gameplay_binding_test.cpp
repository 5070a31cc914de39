#include <gtest/gtest.h>

#include "mission/game_manager.h"
#include "platform/engine/game_object.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/touch_controls.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {
namespace {

using mission::GameManager;

// The on-screen controls drive the jeep the mission spawns, whichever jeep and mode.
TEST(GameplayBinding, TheTouchControlsDriveTheSpawnedJeep) {
  for (const int vehicle : {0, 2}) {
    app::Options options;
    options.startScene = "GamePlay";
    options.mode = vehicle == 0 ? 0 : 1;
    options.level = 0;
    options.vehicle = vehicle;
    TestGame game(options);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.StepUntil(
        [] { return GameManager::instance.get() != nullptr && GameManager::instance->vehicleObj; },
        30));
    // The driving panel, and the controls on it, stay hidden until the player starts.
    const auto* controls =
        GameManager::instance->gameplayPanel->GetComponentInChildren<vehicle::TouchControls>(true);
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->target.get(),
              GameManager::instance->vehicleObj->GetComponent<vehicle::DrivingInput>())
        << "vehicle " << vehicle;
  }
}

}  // namespace
}  // namespace trailhead::testing
