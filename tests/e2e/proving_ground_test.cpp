#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/vehicle/car_controller.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {
namespace {

class ProvingGround : public ::testing::Test {
 protected:
  ProvingGround() : game(Options()) {}
  ~ProvingGround() override { input::Input::state() = input::InputState{}; }
  static app::Options Options() {
    app::Options options;
    options.startScene = "Proving";
    return options;
  }
  vehicle::CarController& Jeep() {
    engine::GameObject* jeep = game.Find("Jeep");
    EXPECT_NE(jeep, nullptr);
    return *jeep->GetComponent<vehicle::CarController>();
  }
  TestGame game;
};

// The whole road of the development scene through the game's real input path: the gamepad
// state the input system would fill, read by the jeep's driving input.
TEST_F(ProvingGround, JeepSettlesDrivesBrakesAndStandsUpAfterAReset) {
  ASSERT_TRUE(game.Boot());
  game.StepSeconds(2.0);
  vehicle::CarController& jeep = Jeep();
  const float restHeight = jeep.transform().position().y;
  game.StepSeconds(1.0);
  EXPECT_NEAR(jeep.transform().position().y, restHeight, 0.02f) << "no sinking or jitter";
  EXPECT_GT(jeep.transform().up().y, 0.99f);

  input::Input::state().gamepadThrottle = 1.0f;
  game.StepSeconds(5.0);
  EXPECT_GT(jeep.speedKmh(), 40.0f);
  EXPECT_LT(jeep.speedKmh(), 90.0f);

  input::Input::state().gamepadThrottle = -1.0f;
  ASSERT_TRUE(game.StepUntil([&] { return jeep.speedKmh() < 1.0f; }, 60 * 6))
      << "braking stops the jeep within 6 s";
  input::Input::state().gamepadThrottle = 0.0f;

  jeep.ResetUpright();
  game.StepSeconds(2.0);
  EXPECT_GT(jeep.transform().up().y, 0.99f);
}

}  // namespace
}  // namespace trailhead::testing
