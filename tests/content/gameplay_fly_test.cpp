/*
 * Boots the game straight into the gameplay scene and checks the F9 camera flight and the driver's
 * grip on the wheel. The fixture steps the game until the mission has spawned a jeep, because the
 * helpers reach the jeep through the GameManager. Key presses are simulated by writing the shared
 * input state and then stepping the game.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "mission/game_manager.h"
#include "platform/engine/character_rig.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/follow_camera.h"
#include "tests/support/test_game.h"
#include "world/animator_ik.h"
#include "world/camera_fly_controller.h"

namespace trailhead::testing {
namespace {

using mission::GameManager;

class GameplayFly : public ::testing::Test {
 protected:
  void SetUp() override {
    app::Options options;
    options.startScene = "GamePlay";
    options.mode = 0;
    options.level = 0;
    options.vehicle = 0;
    game = std::make_unique<TestGame>(options);
    ASSERT_TRUE(game->Boot());
    // The manager may not exist during the first steps, so it is tested before its jeep. A fatal
    // failure here makes gtest skip the test body, which would otherwise dereference null.
    ASSERT_TRUE(game->StepUntil([] { return M() != nullptr && M()->vehicleObj; }, 30))
        << "the mission starts with a jeep";
  }
  // The input state outlives the test, so a key left held when an ASSERT returns early would leak
  // into the next one.
  void TearDown() override { input::Input::state() = {}; }

  static GameManager* M() { return GameManager::instance.get(); }
  static vehicle::DrivingInput& Driving() {
    return *M()->vehicleObj->GetComponent<vehicle::DrivingInput>();
  }
  world::CameraFlyController& Fly() {
    return *game->Find("MainCamera")->GetComponent<world::CameraFlyController>();
  }
  // One step with the key down and one with it up, so that a second call counts as a new press.
  void PressF9() {
    input::Input::state().held[SDL_SCANCODE_F9] = true;
    game->Step();
    input::Input::state().held[SDL_SCANCODE_F9] = false;
    game->Step();
  }

  std::unique_ptr<TestGame> game;
};

TEST_F(GameplayFly, F9FliesTheCameraAndHoldsTheJeepUntilPressedAgain) {
  // The order matters: the start button can be clicked once the objective panel is up, and the
  // driving camera is enabled only after the start. F9 needs that camera running to show that it
  // switches it off and on again.
  ASSERT_TRUE(game->StepUntil([] { return M()->objectivePanel->activeSelf(); }, 60 * 30));
  ASSERT_TRUE(ui::ClickByName("StartButton"));
  ASSERT_TRUE(game->StepUntil([] { return M()->rccCamera->enabled(); }, 60 * 5));
  ASSERT_FALSE(Fly().flying());

  PressF9();
  EXPECT_TRUE(Fly().flying());
  EXPECT_TRUE(Driving().hold);
  EXPECT_FALSE(M()->rccCamera->enabled());
  // The fly keys are the driving keys: the jeep must not take them.
  input::Input::state().held[SDL_SCANCODE_W] = true;
  // Ten steps give the throttle time to rise if the hold failed to block the key.
  game->Step(10);
  EXPECT_EQ(Driving().throttle(), 0.0f);
  input::Input::state().held[SDL_SCANCODE_W] = false;

  PressF9();
  EXPECT_FALSE(Fly().flying());
  EXPECT_FALSE(Driving().hold);
  EXPECT_TRUE(M()->rccCamera->enabled());
}

TEST_F(GameplayFly, DriverHoldsTheWheelWithBothHands) {
  // Headless runs leave limbs without colliders unsolved; the switch solves them as a window
  // would.
  std::string error;
  ASSERT_TRUE(game->engine().settings().MergeText(R"({"performance": {"optimisations": false}})",
                                                  "test", &error))
      << error;
  // The changed setting takes effect through stepping, so the hands are measured only after a few
  // steps.
  game->Step(5);
  auto* ik = M()->vehicleObj->GetComponentInChildren<world::AnimatorIK>();
  ASSERT_NE(ik, nullptr);
  ASSERT_NE(ik->animator(), nullptr);
  const struct {
    engine::HumanBone bone;
    engine::GameObject* goal;
  } hands[] = {{engine::HumanBone::LeftHand, ik->leftHand.get()},
               {engine::HumanBone::RightHand, ik->rightHand.get()}};
  for (const auto& hand : hands) {
    ASSERT_NE(hand.goal, nullptr);
    const glm::vec3 at = ik->animator()->bone(hand.bone)->position();
    EXPECT_LT(glm::distance(at, hand.goal->transform.position()), 0.02f)
        << engine::CharacterRig::BoneName(hand.bone);
  }
}

}  // namespace
}  // namespace trailhead::testing
