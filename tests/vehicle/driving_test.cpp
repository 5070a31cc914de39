/*
 * Checks both ends of driving: how DrivingInput turns keys, gamepad, touch and tilt into a car's
 * steer, throttle and brake, and how FollowCamera trails the moving car. The input tests write
 * into the fixture's bound `input`, run a few frames so the component passes the values on, and
 * read them back from the car. The camera tests feed the car directly and judge the camera by its
 * place relative to the car.
 */
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/follow_camera.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace trailhead::testing {
namespace {

using vehicle::CarController;
using vehicle::DrivingInput;
using vehicle::FollowCamera;

using Driving = VehicleTest;

TEST_F(Driving, KeysAndGamepadReachTheCar) {
  CarController& car = MakeJeep();
  auto& driver = car.gameObject().AddComponent<DrivingInput>();
  Seconds(0.5);
  input.keyAxes = {1.0f, 1.0f};
  input.held[SDL_SCANCODE_SPACE] = true;
  Seconds(0.1);
  EXPECT_FLOAT_EQ(car.steerInput(), 1.0f);
  EXPECT_FLOAT_EQ(car.throttleInput(), 1.0f);
  EXPECT_TRUE(car.handbrakeInput());
  // Clears the keys first, so the values that follow can only come from the gamepad.
  input = {};
  input.gamepadSteer = -0.5f;
  input.gamepadThrottle = 0.8f;
  Seconds(0.1);
  EXPECT_FLOAT_EQ(driver.steer(), -0.5f);
  EXPECT_FLOAT_EQ(car.throttleInput(), 0.8f);
  EXPECT_FALSE(car.handbrakeInput());
}

TEST_F(Driving, PullingBackBrakesWhileMovingAndReversesOnceStopped) {
  CarController& car = MakeJeep();
  car.gameObject().AddComponent<DrivingInput>();
  Seconds(0.5);
  input.keyAxes.y = 1.0f;
  Seconds(3.0);
  input.keyAxes.y = -1.0f;
  // After a tenth of a second the car is still rolling forward, so the pulled axis must count as
  // brake and not as throttle.
  Seconds(0.1);
  EXPECT_FLOAT_EQ(car.brakeInput(), 1.0f);
  EXPECT_FLOAT_EQ(car.throttleInput(), 0.0f);
  // Long enough to stop and then back up with the same key held; the brake must let go for that.
  Seconds(6.0);
  EXPECT_LT(car.forwardSpeedKmh(), -3.0f) << "backing up";
  EXPECT_FLOAT_EQ(car.brakeInput(), 0.0f);
}

TEST_F(Driving, OnScreenControlsAndTiltSteerAndHoldSilencesEverything) {
  CarController& car = MakeJeep();
  auto& driver = car.gameObject().AddComponent<DrivingInput>();
  Seconds(0.5);
  driver.SetTouchInput(0.4f, 1.0f, 0.0f);
  Seconds(0.1);
  EXPECT_FLOAT_EQ(car.steerInput(), 0.4f);
  EXPECT_FLOAT_EQ(car.throttleInput(), 1.0f);

  // Without the touch values, tilt is the only source left that could steer.
  driver.ClearTouchInput();
  input.acceleration = {0.2f, -0.98f, 0.0f};
  Seconds(0.1);
  EXPECT_FLOAT_EQ(car.steerInput(), 0.0f) << "tilt steers only in gyro mode";
  vehicle::VehicleSettings::Shared().mobileControllerType = 1;
  Seconds(0.1);
  // The sideways reading of 0.2 becomes half steering. The fixture's destructor resets the shared
  // mode afterwards.
  EXPECT_FLOAT_EQ(car.steerInput(), 0.5f);

  // Keys and tilt both ask for something here, so the zeros below can only come from `hold`.
  input.keyAxes = {1.0f, 1.0f};
  driver.hold = true;
  Seconds(0.1);
  EXPECT_FLOAT_EQ(car.steerInput(), 0.0f);
  EXPECT_FLOAT_EQ(car.throttleInput(), 0.0f);
}

class Chase : public VehicleTest {
 protected:
  Chase() : camera(engine.CreateObject("Camera").AddComponent<FollowCamera>()) {}
  // Cosine of the angle between the car's tail and the camera, seen from above: 1 is straight
  // behind, 0 beside and -1 in front. It needs some horizontal distance, since a zero vector can't
  // be normalized.
  float Behind(const CarController& car) const {
    const glm::vec3 toCamera = camera.transform().position() - car.transform().position();
    return glm::dot(glm::normalize(glm::vec3(toCamera.x, 0.0f, toCamera.z)),
                    -car.transform().forward());
  }
  FollowCamera& camera;
};

TEST_F(Chase, FollowsBehindAndLooksAtTheTarget) {
  CarController& car = MakeJeep();
  camera.SetTarget(&car.gameObject());
  Seconds(0.5);
  car.SetInput(0.0f, 1.0f, 0.0f, false);
  Seconds(3.0);
  EXPECT_GT(Behind(car), 0.98f);
  const glm::vec3 toCar =
      glm::normalize(car.transform().position() - camera.transform().position());
  EXPECT_GT(glm::dot(camera.transform().forward(), toCar), 0.95f);
  glm::vec3 offset = camera.transform().position() - car.transform().position();
  // While the car accelerates the camera may lag by up to 4 m; once the car has braked to rest it
  // must close to its set distance.
  EXPECT_LT(glm::length(glm::vec2(offset.x, offset.z)), camera.distanceM + 4.0f) << "it keeps up";

  car.SetInput(0.0f, 0.0f, 1.0f, false);
  Seconds(4.0);
  offset = camera.transform().position() - car.transform().position();
  EXPECT_NEAR(glm::length(glm::vec2(offset.x, offset.z)), camera.distanceM, 0.3f);
  EXPECT_NEAR(offset.y, camera.heightM, 0.3f);

  camera.Disable();
  const glm::vec3 parked = camera.transform().position();
  // The car drives off, so a camera that still followed would have moved.
  car.SetInput(0.0f, 1.0f, 0.0f, false);
  Seconds(0.5);
  EXPECT_EQ(camera.transform().position(), parked) << "disabled, it stays put";
}

TEST_F(Chase, DoesNotSwingAfterAResetOrAJumpInHeading) {
  CarController& car = MakeJeep();
  camera.SetTarget(&car.gameObject());
  Seconds(1.0);
  // Put the car back at a start facing the other way, as a checkpoint reset does.
  car.transform().SetPositionAndRotation(
      {20.0f, 0.8f, 30.0f}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  // A single frame is allowed, so easing round over several frames would fail.
  engine.Frame(1.0 / 60.0);
  EXPECT_GT(Behind(car), 0.99f) << "snapped behind at once";

  // Turns the car 80 degrees from its last heading. A camera left where it was would score about
  // cos 80° = 0.17 in Behind.
  car.transform().SetRotation(glm::angleAxis(glm::radians(100.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  car.ResetUpright();
  engine.Frame(1.0 / 60.0);
  EXPECT_GT(Behind(car), 0.99f);
}

}  // namespace
}  // namespace trailhead::testing
