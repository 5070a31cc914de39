/*
 * Checks the on-screen driving controls at two levels. The first tests call the mapping functions
 * with plain numbers: buttons, wheel drag, joystick and spring-back. The later ones run a whole
 * engine, where a simulated pointer presses the UI, TouchControls turns that into an output, and
 * DrivingInput receives it. Settings and input state are shared beyond a single test, so the
 * fixture resets them both before and after.
 */
#include "platform/vehicle/touch_controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/vehicle_settings.h"

namespace trailhead::vehicle {
namespace {

TEST(TouchControlMapping, ButtonsCombineEachPressOnItsOwn) {
  struct Case {
    bool left, right, gas, brake;
    TouchOutput expected;
  };
  // Steering sides cancel each other, but gas and brake are passed on separately, so the last case
  // reports both at once.
  const Case cases[] = {
      {false, false, false, false, {0.0f, 0.0f, 0.0f}},
      {true, false, true, false, {-1.0f, 1.0f, 0.0f}},  // gas and left together
      {false, true, false, true, {1.0f, 0.0f, 1.0f}},
      {true, true, true, true, {0.0f, 1.0f, 1.0f}},  // both ways cancel
  };
  for (const Case& c : cases)
    EXPECT_EQ(ButtonOutput(c.left, c.right, c.gas, c.brake), c.expected)
        << c.left << c.right << c.gas << c.brake;
}

TEST(TouchControlMapping, WheelTurnsWithTheDragAroundItsCentreAndStopsAtTheLock) {
  // Screen y grows downwards, so the top of the wheel is at y = 400 and a drag from top to right
  // runs clockwise.
  const glm::vec2 centre{500.0f, 500.0f};
  const glm::vec2 top = centre + glm::vec2(0.0f, -100.0f);
  const glm::vec2 right = centre + glm::vec2(100.0f, 0.0f);
  const glm::vec2 left = centre + glm::vec2(-100.0f, 0.0f);
  const glm::vec2 bottom = centre + glm::vec2(0.0f, 100.0f);
  // Clockwise on screen (y down) turns right.
  EXPECT_NEAR(DragWheelAngleDeg(0.0f, centre, top, right), 90.0f, 1e-3f);
  EXPECT_NEAR(DragWheelAngleDeg(0.0f, centre, top, left), -90.0f, 1e-3f);
  // Past the lock it stays there.
  EXPECT_FLOAT_EQ(DragWheelAngleDeg(90.0f, centre, right, bottom), WheelLockDeg);
  // Left to bottom is another quarter turn anticlockwise: -120 - 90 = -210, which is cut back to
  // the negative lock.
  EXPECT_FLOAT_EQ(DragWheelAngleDeg(-120.0f, centre, left, bottom), -WheelLockDeg);
  // A drag through the hub is ignored rather than spinning the wheel.
  EXPECT_FLOAT_EQ(DragWheelAngleDeg(10.0f, centre, top, centre), 10.0f);
  EXPECT_FLOAT_EQ(WheelSteer(WheelLockDeg), 1.0f);
  // Half steering at -67.5 degrees means the lock is at 135.
  EXPECT_FLOAT_EQ(WheelSteer(-67.5f), -0.5f);
}

TEST(TouchControlMapping, JoystickSteersAndDrivesPastItsDeadZone) {
  // Screen y runs down: pushing the thumb up gives a positive axis.
  EXPECT_EQ(JoystickAxes({0.0f, -50.0f}, 100.0f), glm::vec2(0.0f, 0.5f));
  // The thumb is 500 pixels out with a radius of 100, so the axes must be shortened to length 1.
  const glm::vec2 far = JoystickAxes({300.0f, 400.0f}, 100.0f);
  EXPECT_NEAR(glm::length(far), 1.0f, 1e-5f);
  // A push of 0.1 is inside the dead zone and gives no throttle, while the steering of 0.5 passes
  // unchanged.
  EXPECT_EQ(JoystickOutput({0.5f, 0.1f}, false, false), (TouchOutput{0.5f, 0.0f, 0.0f}));
  EXPECT_EQ(JoystickOutput({0.0f, 1.0f}, false, false), (TouchOutput{0.0f, 1.0f, 0.0f}));
  // The stick pulled fully back brakes, and the first flag adds full throttle without cancelling
  // it.
  EXPECT_EQ(JoystickOutput({0.0f, -1.0f}, true, false), (TouchOutput{0.0f, 1.0f, 1.0f}));
}

TEST(TouchControlMapping, SpringBackReachesCentreWithoutOvershoot) {
  // One step is 540 × 0.1 = 54 degrees, so 90 becomes 36.
  EXPECT_FLOAT_EQ(SpringToZero(90.0f, 540.0f, 0.1f), 36.0f);
  // A full step of 54 would carry -20 to 34 on the other side, so it must stop at zero.
  EXPECT_FLOAT_EQ(SpringToZero(-20.0f, 540.0f, 0.1f), 0.0f);
  EXPECT_FLOAT_EQ(SpringToZero(0.0f, 540.0f, 0.1f), 0.0f);
}

// An engine with physics, UI events and drawing, a jeep on flat ground, and the on-screen
// controls feeding its DrivingInput.
class TouchControlsTest : public ::testing::Test {
 protected:
  TouchControlsTest() {
    VehicleSettings::Reset();
    engine.AddSystem(&world);
    engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Test");
    engine.AddSystem(&events);
    engine.AddSystem(&ui);
    input::Input::state() = input::InputState{};
    // A fixed window size keeps the controls at the same screen positions from run to run.
    engine.display().window = {1920, 1080};
    engine::GameObject& ground = engine.CreateObject("Ground");
    ground.AddComponent<physics::TerrainCollider>().SetTerrain(
        std::make_shared<physics::TerrainData>(
            physics::TerrainData::Flat(17, 512.0f, 0.0f, {-256.0f, -256.0f})));
    engine::GameObject& jeep = engine.CreateObject("Jeep");
    jeep.transform.SetPosition({0.0f, 0.8f, 0.0f});
    engine.CreateObject("Shell", &jeep)
        .AddComponent<physics::BoxCollider>()
        .SetSize({1.8f, 0.8f, 4.0f});
    jeep.AddComponent<CarController>();
    driving = &jeep.AddComponent<DrivingInput>();
    ui::Canvas& canvas = ui::UiFactory::CreateCanvas("Controls UI");
    controls = &ui::UiFactory::CreateObject("Touch Controls", canvas.gameObject())
                    .AddComponent<TouchControls>();
    controls->target = driving;
    // Two frames run before a test looks up the position of a control.
    Frames(2);
  }
  ~TouchControlsTest() override {
    // `ui` and `events` are declared after `engine` and so are destroyed before it; they must be
    // taken out while they still exist.
    engine.RemoveSystem(&ui);
    engine.RemoveSystem(&events);
    engine.RemoveSystem(&world);
    input::Input::state() = input::InputState{};
    VehicleSettings::Reset();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(1.0 / 60.0);
  }
  glm::vec2 CentreOf(const char* name) {
    engine::GameObject* object = engine.FindObject(name);
    // A missing object is recorded as a failure, but the test goes on with (-1, -1), as it does
    // for an object without a screen centre.
    EXPECT_NE(object, nullptr) << name;
    return object != nullptr ? ui::ScreenCenter(*object).value_or(glm::vec2(-1.0f))
                             : glm::vec2(-1.0f);
  }
  // Moves the mouse there, pressing or releasing the left button, for one frame.
  void Pointer(glm::vec2 at, bool down) {
    input::InputState& state = input::Input::state();
    // Taken before the pointer is overwritten, as the delta needs the old position.
    state.pointerDelta = at - state.pointer;
    state.pointer = at;
    // Pressed and released mark a change against the last held state, so this must run before
    // `buttonHeld` is updated. Repeated calls with `down` true therefore press once and then drag.
    state.buttonPressed[0] = down && !state.buttonHeld[0];
    state.buttonReleased[0] = !down && state.buttonHeld[0];
    state.buttonHeld[0] = down;
    Frames(1);
    // Cleared after one frame, so later Frames calls see the button held but not pressed again.
    state.buttonPressed[0] = state.buttonReleased[0] = false;
    state.pointerDelta = glm::vec2(0.0f);
  }

  // Declared before `engine`, so the world is destroyed after it.
  physics::PhysicsWorld world;
  engine::Engine engine;
  ui::EventSystem events{engine};
  ui::UiSystem ui{engine};
  DrivingInput* driving = nullptr;
  TouchControls* controls = nullptr;
};

TEST_F(TouchControlsTest, HoldingGasDrivesUntilReleased) {
  const glm::vec2 gas = CentreOf("Gas");
  Pointer(gas, true);
  Frames(3);
  EXPECT_FLOAT_EQ(controls->output().throttle, 1.0f);
  EXPECT_FLOAT_EQ(driving->throttle(), 1.0f);
  Pointer(gas, false);
  Frames(2);
  EXPECT_FLOAT_EQ(driving->throttle(), 0.0f);
}

TEST_F(TouchControlsTest, DraggingTheWheelSteersAndItSpringsBack) {
  // Mode 2 selects the steering wheel; the frames that follow let the controls switch layout.
  VehicleSettings::Shared().mobileControllerType = 2;
  Frames(2);
  ASSERT_EQ(controls->shownType(), MobileControllerType::SteeringWheel);
  EXPECT_EQ(engine.FindObject("Steer Left"), nullptr);  // the buttons' layout is hidden
  const glm::vec2 centre = CentreOf("Wheel");
  const float r = 60.0f;
  Pointer(centre + glm::vec2(0.0f, -r), true);
  // A quarter turn clockwise, in small steps around the rim.
  for (int i = 1; i <= 9; ++i) {
    // Angles are measured clockwise from the top, so the steps go from (0, -r) to (r, 0). Staying
    // on the rim keeps the drag away from the hub, where it would be ignored.
    const float a = glm::radians(10.0f * static_cast<float>(i));
    Pointer(centre + r * glm::vec2(std::sin(a), -std::cos(a)), true);
  }
  Frames(2);
  EXPECT_NEAR(controls->wheelAngleDeg(), 90.0f, 1.0f);
  // 90 of 135 degrees is a steer of about 0.67.
  EXPECT_NEAR(driving->steer(), 90.0f / WheelLockDeg, 0.01f);
  // Releases at the last drag point, so letting go adds no turn of its own.
  Pointer(centre + glm::vec2(r, 0.0f), false);
  // Half a second has to bring the wheel back to exactly zero.
  Frames(30);
  EXPECT_FLOAT_EQ(controls->wheelAngleDeg(), 0.0f);
  EXPECT_FLOAT_EQ(driving->steer(), 0.0f);
}

}  // namespace
}  // namespace trailhead::vehicle
