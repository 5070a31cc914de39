/*
 * Checks the camera and display helpers on a bare engine: an orbiting camera, a turntable that
 * follows drags on its display, a free-flying camera, and hands that reach for goals. Tests write
 * pointer and key values into the shared input state, run frames of a known length and compare
 * poses with values worked out by hand. The order of press, drag start and pointer move matters,
 * since the turntable reacts to a pointer only during a drag of its display. The fixture clears
 * the input state when a test ends.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <cmath>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/epsilon.hpp>

#include "platform/engine/character_rig.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "world/animator_ik.h"
#include "world/cam_rotate.h"
#include "world/camera_fly_controller.h"
#include "world/camera_rotate.h"

namespace trailhead::testing {
namespace {

bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
  return glm::all(glm::epsilonEqual(a, b, tolerance));
}

// Heading of a transform about the world's up axis, degrees.
float Yaw(const engine::Transform& transform) {
  // Gives 0 along +Z and 90 along +X, within -180 to 180, so tests must keep their turns below
  // half a circle.
  const glm::vec3 forward = transform.forward();
  return glm::degrees(std::atan2(forward.x, forward.z));
}

class CameraTest : public ::testing::Test {
 protected:
  // A sixteenth of a second is exact in binary, so frame times add up without rounding error.
  static constexpr double FrameS = 1.0 / 16.0;

  CameraTest() {
    engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Test");
  }
  ~CameraTest() override { input::Input::state() = {}; }

  void Frames(int count, double frameS = FrameS) {
    for (int i = 0; i < count; ++i) engine.Frame(frameS);
  }
  int CountRoots(const std::string& name) const {
    int count = 0;
    // Looks only at the scene's top-level objects; one nested under a parent isn't counted.
    for (const auto& root : engine.activeScene()->roots()) count += root->name == name ? 1 : 0;
    return count;
  }
  static input::InputState& In() { return input::Input::state(); }

  engine::Engine engine;
};

TEST_F(CameraTest, OrbitCameraWithoutTargetMakesOneInFrontAndKeepsItsDistance) {
  engine::GameObject& camera = engine.CreateObject("Camera");
  // Kept inactive while it is placed, so the component starts from this pose.
  camera.SetActive(false);
  camera.transform.SetPosition({1.0f, 2.0f, 3.0f});
  camera.transform.SetRotation(engine::EulerToQuat({0.0f, 90.0f, 0.0f}));
  auto& orbit = camera.AddComponent<world::CameraRotate>();
  camera.SetActive(true);

  ASSERT_TRUE(orbit.targetObject);
  EXPECT_EQ(orbit.targetObject->name, "Cam Target");
  // At a yaw of 90 degrees the camera faces +X, so a target 5 units ahead of (1, 2, 3) is at (6,
  // 2, 3).
  EXPECT_TRUE(Near(orbit.targetObject->transform.position(), {6.0f, 2.0f, 3.0f}));
  // Switching the camera off and on must reuse the first target and not create a second.
  camera.SetActive(false);
  camera.SetActive(true);
  Frames(3);
  EXPECT_EQ(CountRoots("Cam Target"), 1);
  EXPECT_NEAR(glm::distance(camera.transform.position(), orbit.targetObject->transform.position()),
              5.0f, 1e-3f);
}

struct PitchCase {
  float pointerDeltaY;  // pixels, y down
  float limit;          // where the pitch ends, degrees
};

class OrbitPitchTest : public CameraTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(OrbitPitchTest, PitchStaysWithinTheLimits) {
  engine::GameObject& target = engine.CreateObject("Target");
  engine::GameObject& camera = engine.CreateObject("Camera");
  camera.SetActive(false);
  auto& orbit = camera.AddComponent<world::CameraRotate>();
  // Set before activation, so the camera orbits this object and has no need to make its own.
  orbit.targetObject = &target;
  camera.SetActive(true);

  orbit.OnBeginDrag();
  for (int frame = 0; frame < 200; ++frame) {
    // The steady sideways motion turns the camera at the same time, so the limits are tested
    // during a combined drag.
    In().pointerDelta = {3.0f, GetParam().pointerDeltaY};
    Frames(1);
    // Asserted in each frame, so a pitch that briefly passed the limit would be caught.
    ASSERT_GE(orbit.yDeg(), -80.0f);
    ASSERT_LE(orbit.yDeg(), 80.0f);
  }
  orbit.OnEndrag();
  In().pointerDelta = {0.0f, 0.0f};
  // With the drag over, these frames let the camera's real pose settle at the pitch that yDeg
  // reports.
  Frames(100);
  EXPECT_FLOAT_EQ(orbit.yDeg(), GetParam().limit);
  // Positive pitch looks down, so the camera sits above the target.
  const glm::vec3 forward = camera.transform.forward();
  // Works the pitch out from the view direction: at 80 degrees forward.y is about -0.985.
  EXPECT_NEAR(glm::degrees(std::asin(-forward.y)), GetParam().limit, 0.5f);
  EXPECT_NEAR(glm::distance(camera.transform.position(), target.transform.position()), 5.0f, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(BothWays, OrbitPitchTest,
                         ::testing::Values(PitchCase{40.0f, 80.0f}, PitchCase{-40.0f, -80.0f}));

TEST_F(CameraTest, OrbitIgnoresPointerMotionWithoutADrag) {
  engine::GameObject& camera = engine.CreateObject("Camera");
  auto& orbit = camera.AddComponent<world::CameraRotate>();
  In().pointerDelta = {50.0f, 50.0f};
  Frames(10);
  EXPECT_EQ(orbit.xDeg(), 0.0f);
  EXPECT_EQ(orbit.yDeg(), 0.0f);
}

TEST_F(CameraTest, TurntableFollowsThePointerOnlyWhileItsDisplayIsDragged) {
  engine::GameObject& table = engine.CreateObject("Table");
  engine::GameObject& pivot = engine.CreateObject("Pivot");
  auto& orbit = engine.CreateObject("DisplayCamera").AddComponent<world::CameraRotate>();
  orbit.targetObject = &table;
  auto& turntable = engine.CreateObject("Turntable").AddComponent<world::CamRotate>();
  turntable.target = &table;
  turntable.camObj = &pivot;
  turntable.orbit = &orbit;
  turntable.speed = 16.0f;  // one degree per frame

  Frames(10);
  EXPECT_NEAR(Yaw(table.transform), 10.0f, 1e-3f);
  EXPECT_GT(Yaw(pivot.transform), 0.0f) << "the pivot follows";

  // A press and a move that the display does not own: the turntable keeps its own turn.
  In().pointer = {100.0f, 50.0f};
  // Pressed and held but without OnBeginDrag, so the two frames here add only the table's own two
  // degrees: 10 + 2 = 12.
  In().buttonHeld[0] = In().buttonPressed[0] = true;
  Frames(1);
  In().buttonPressed[0] = false;
  In().pointer = {150.0f, 50.0f};
  Frames(1);
  EXPECT_NEAR(Yaw(table.transform), 12.0f, 1e-3f);

  // The pointer is already at x = 150. The first frame of the drag only takes that as its starting
  // point, and the table's own turn pauses.
  orbit.OnBeginDrag();
  Frames(1);
  EXPECT_NEAR(Yaw(table.transform), 12.0f, 1e-3f) << "the drag's first frame holds still";
  // From 150 to 200 is 50 pixels, at 0.2 degrees each: 12 + 10 = 22.
  In().pointer = {200.0f, 50.0f};
  Frames(1);
  EXPECT_NEAR(Yaw(table.transform), 22.0f, 1e-3f) << "50 pixels of drag turn 10 degrees";
  Frames(1);
  EXPECT_NEAR(Yaw(table.transform), 22.0f, 1e-3f) << "a still pointer holds it";

  // Once the drag ends, the table's own turn resumes at one degree a frame.
  orbit.OnEndrag();
  In().buttonHeld[0] = false;
  Frames(1);
  EXPECT_NEAR(Yaw(table.transform), 23.0f, 1e-3f);
}

TEST_F(CameraTest, TurntableWithoutADisplayOnlyTurnsByItself) {
  engine::GameObject& table = engine.CreateObject("Table");
  auto& turntable = engine.CreateObject("Turntable").AddComponent<world::CamRotate>();
  turntable.target = &table;
  turntable.speed = 16.0f;
  In().buttonHeld[0] = In().buttonPressed[0] = true;
  Frames(1);
  In().buttonPressed[0] = false;
  // At the drag rate of the test above, 300 pixels would add 60 degrees; without a display only
  // the two frames' own turn may show.
  In().pointer = {300.0f, 0.0f};
  Frames(1);
  EXPECT_NEAR(Yaw(table.transform), 2.0f, 1e-3f);
}

TEST_F(CameraTest, FreeFlyMovesByRealTimeAndDoesNotJumpAfterBeingOff) {
  engine::GameObject& camera = engine.CreateObject("Camera");
  auto& fly = camera.AddComponent<world::CameraFlyController>();
  camera.transform.SetRotation(engine::EulerToQuat({0.0f, 90.0f, 0.0f}));
  Frames(1);
  EXPECT_TRUE(fly.flying());

  In().held[SDL_SCANCODE_W] = true;
  // A quarter second moves one unit, a speed of 4. Facing +X, the W key moves the camera along x.
  Frames(1, 0.25);
  EXPECT_TRUE(Near(camera.transform.position(), {1.0f, 0.0f, 0.0f})) << "forward is local";
  In().held[SDL_SCANCODE_LSHIFT] = true;
  In().held[SDL_SCANCODE_SPACE] = true;
  // Shift doubles the speed. Forward and up each get the full 2 units, so the diagonal isn't
  // shortened: (1, 0, 0) becomes (3, 2, 0).
  Frames(1, 0.25);
  EXPECT_TRUE(Near(camera.transform.position(), {3.0f, 2.0f, 0.0f}));

  fly.SetFlying(false);
  EXPECT_FALSE(fly.flying());
  // Five seconds pass while flying is off. At 8 units a second, counting them would make a jump of
  // 40 units on each axis.
  Frames(20, 0.25);
  fly.SetFlying(true);
  const glm::vec3 before = camera.transform.position();
  Frames(1, 0.25);
  EXPECT_TRUE(Near(camera.transform.position(), before + glm::vec3(2.0f, 2.0f, 0.0f)))
      << "one frame's move, not the time it was off";
}

TEST_F(CameraTest, HandsHoldTheirGoals) {
  engine::GameObject& driver = engine.CreateObject("Driver");
  auto& rig = driver.AddComponent<engine::CharacterRig>();
  auto& ik = driver.AddComponent<world::AnimatorIK>();
  engine::GameObject& left = engine.CreateObject("LeftGoal");
  engine::GameObject& right = engine.CreateObject("RightGoal");
  const glm::vec3 leftShoulder = rig.bone(engine::HumanBone::LeftUpperArm)->position();
  const glm::vec3 rightShoulder = rig.bone(engine::HumanBone::RightUpperArm)->position();
  // The goals are placed from the shoulders, about 0.40 away from each, so they stay within reach
  // whatever the rig's position.
  left.transform.SetPosition(leftShoulder + glm::vec3(0.0f, -0.2f, 0.35f));
  right.transform.SetPosition(rightShoulder + glm::vec3(0.0f, -0.2f, 0.35f));
  ik.leftHand = &left;
  ik.rightHand = &right;

  // One frame must be enough to bring both hands within 0.02 of their goals.
  Frames(1);
  EXPECT_LT(
      glm::distance(rig.bone(engine::HumanBone::LeftHand)->position(), left.transform.position()),
      0.02f);
  EXPECT_LT(
      glm::distance(rig.bone(engine::HumanBone::RightHand)->position(), right.transform.position()),
      0.02f);
}

}  // namespace
}  // namespace trailhead::testing
