#include <gtest/gtest.h>

#include <filesystem>

#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"
#include "tests/support/temp_dir.h"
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

// Without a vehicle list the scene still has a jeep to drive: the vehicle builder's, from the
// scene's own stand-in definition, released from the start.
TEST(ProvingGroundWithoutVehicles, TheStandInJeepDrives) {
  TempDir content;
  std::filesystem::copy(TRAILHEAD_SOURCE_CONTENT_DIR, content.path(),
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove(content.path() / "vehicles.json");
  app::Options options;
  options.startScene = "Proving";
  options.contentDir = content.str();
  TestGame game(options);
  ASSERT_TRUE(game.Boot());
  game.Step();
  engine::GameObject* jeep = game.Find("Jeep");
  ASSERT_NE(jeep, nullptr);
  EXPECT_FALSE(jeep->GetComponent<physics::Rigidbody>()->isKinematic());
  game.StepSeconds(2.0);
  input::Input::state().gamepadThrottle = 1.0f;
  game.StepSeconds(3.0);
  input::Input::state() = input::InputState{};
  EXPECT_GT(jeep->GetComponent<vehicle::CarController>()->speedKmh(), 20.0f);
  EXPECT_GT(jeep->transform.up().y, 0.9f);
}

}  // namespace
}  // namespace trailhead::testing
