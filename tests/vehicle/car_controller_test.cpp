/*
 * Drives a CarController through simulated frames and checks how it rests, steers, brakes, tops
 * out, recovers from a roll and shows its wheels, and how its tuning is read from JSON. The
 * driving tests share one order: MakeJeep builds the car, a short wait lets the suspension settle,
 * an input is set, frames run, and then speeds or poses are read. An input is set once and
 * expected to last over the frames that follow. Cars start facing +Z, so z is distance travelled
 * and x is sideways drift.
 */
#include "tests/vehicle/vehicle_fixture.h"

#include "platform/engine/json_reader.h"

namespace trailhead::testing {
namespace {

using vehicle::CarController;
using vehicle::VehicleTuning;

using Jeep = VehicleTest;

TEST_F(Jeep, SettlesOnItsWheelsAndAcceleratesAlongItsNose) {
  CarController& car = MakeJeep();
  Seconds(1.0);
  EXPECT_EQ(car.groundedWheelCount(), 4);
  EXPECT_LT(car.speedKmh(), 0.5f) << "at rest on flat ground";
  const float rideHeight = car.transform().position().y;
  EXPECT_GT(rideHeight, 0.3f) << "the body rides on its suspension, not on the ground";

  // Full throttle with no steering, so the checks below can ask for progress along z and almost
  // none along x.
  Drive(car, 0.0f, 1.0f, 0.0f, 4.0f);
  EXPECT_GT(car.forwardSpeedKmh(), 40.0f);
  const glm::vec3 p = car.transform().position();
  EXPECT_GT(p.z, 20.0f);
  EXPECT_NEAR(p.x, 0.0f, 0.5f);
  // A z of 0.999 leaves about 2.6 degrees for yaw and pitch together.
  EXPECT_GT(car.transform().forward().z, 0.999f);
}

// The middle pair stands, springs and drives like the others, whether the tuning gives it from
// the start or once the car is already on its wheels.
TEST_F(Jeep, ASixWheelerStandsOnAllSixAndDrives) {
  // One car gets this tuning before it wakes; the other is built with the default four wheels and
  // changed on the ground.
  VehicleTuning six;
  six.sixWheels = true;
  six.wheelbaseM = 3.2f;
  six.middleAxleZM = -0.45f;
  CarController& born = MakeJeep(six);
  // Standing 6 m to the side leaves 4.2 m between the two 1.8 m wide bodies, so the cars don't
  // touch.
  CarController& converted = MakeJeep({}, {6.0f, 0.8f, 0.0f});
  Seconds(1.0);
  EXPECT_EQ(converted.groundedWheelCount(), 4);
  // Changing the tuning of a settled car must add the middle pair; the next second gives the new
  // springs time to take load.
  converted.SetTuning(six);
  Seconds(1.0);
  for (CarController* car : {&born, &converted}) {
    EXPECT_EQ(car->wheelCount(), 6);
    EXPECT_EQ(car->groundedWheelCount(), 6);
    ASSERT_NE(car->wheel(vehicle::WheelPosition::MiddleLeft), nullptr);
    // The ground is at y = 0, so a tyre that just touches it has its centre one wheel radius up.
    EXPECT_NEAR(car->wheel(vehicle::WheelPosition::MiddleRight)->position().y,
                car->tuning().wheelRadiusM, 0.03f)
        << "the middle tyres sit on the ground";
    // Both cars get their throttle before any more frames run, so they drive side by side through
    // the same three seconds.
    car->SetInput(0.0f, 1.0f, 0.0f, false);
  }
  Seconds(3.0);
  EXPECT_GT(born.forwardSpeedKmh(), 30.0f);
  EXPECT_GT(converted.forwardSpeedKmh(), 30.0f);
}

struct TurnCase {
  float steer;
  float sign;  // expected sign of the heading's x after the turn
};

class JeepTurns : public VehicleTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(JeepTurns, HeadingFollowsTheSteeringSide) {
  CarController& car = MakeJeep();
  Seconds(0.5);
  Drive(car, 0.0f, 1.0f, 0.0f, 2.0f);
  Drive(car, GetParam().steer, 0.6f, 0.0f, 1.5f);
  const glm::vec3 forward = car.transform().forward();
  // Multiplying by the sign lets one bound serve both sides: a left turn with forward.x = -0.5
  // gives -0.5 × -1 = 0.5, which passes.
  EXPECT_GT(forward.x * GetParam().sign, 0.3f) << "driving along +Z, steering right turns to +X";
  EXPECT_GT(car.transform().position().x * GetParam().sign, 1.0f);
  EXPECT_GT(car.transform().up().y, 0.95f) << "still on its wheels";
}

INSTANTIATE_TEST_SUITE_P(Sides, JeepTurns,
                         ::testing::Values(TurnCase{1.0f, 1.0f}, TurnCase{-1.0f, -1.0f}));

TEST_F(Jeep, SteeringLockShrinksWithSpeed) {
  CarController& car = MakeJeep();
  Seconds(0.5);
  // Steering at a standstill gives the full lock, which is the reference for the angle at speed.
  Drive(car, 1.0f, 0.0f, 0.0f, 0.5f);
  const float standing = car.steerAngleDeg();
  EXPECT_NEAR(standing, car.tuning().maxSteerDeg, 0.5f);
  // Speed is built up with the wheels straight, then steering is applied under throttle so the car
  // doesn't slow. A standing lock of 30 degrees would have to shrink below 24.
  Drive(car, 0.0f, 1.0f, 0.0f, 6.0f);
  Drive(car, 1.0f, 1.0f, 0.0f, 0.3f);
  EXPECT_LT(car.steerAngleDeg(), standing * 0.8f);
}

struct BrakeCase {
  float brakeForceN;
  float maxStopM;
};

class JeepBrakes : public VehicleTest, public ::testing::WithParamInterface<BrakeCase> {};

// From 60 km/h a jeep stops in about v²/(2·F/m): 21 m with 9 kN, 36 m with 5 kN.
TEST_P(JeepBrakes, StopsFromSixtyWithinItsBrakingDistance) {
  // Only the brake force differs from the default tuning, so the two cases differ in nothing but
  // stopping power.
  VehicleTuning tuning;
  tuning.brakeForceN = GetParam().brakeForceN;
  CarController& car = MakeJeep(tuning);
  Seconds(0.5);
  car.SetInput(0.0f, 1.0f, 0.0f, false);
  // Stops at the first frame at or above 60 km/h, so braking begins close to the speed the
  // distances are worked out for. The cap of 1200 frames, 20 s, ends the loop if the car can't get
  // there.
  for (int i = 0; i < 1200 && car.forwardSpeedKmh() < 60.0f; ++i) engine.Frame(1.0 / 60.0);
  ASSERT_GE(car.forwardSpeedKmh(), 60.0f);
  const float start = car.transform().position().z;
  car.SetInput(0.0f, 0.0f, 1.0f, false);
  int frames = 0;
  // Ten seconds at most; reaching 600 frames means the car was still moving.
  for (; frames < 600 && car.speedKmh() > 0.5f; ++frames) engine.Frame(1.0 / 60.0);
  EXPECT_LT(frames, 600) << "it stops";
  const float distance = car.transform().position().z - start;
  EXPECT_LT(distance, GetParam().maxStopM);
  // The lower bounds are 15.6 m and 25.2 m, so the expected 21 m and 36 m fall inside their
  // ranges. A stop shorter than that would mean the brake force isn't what limits it.
  EXPECT_GT(distance, GetParam().maxStopM * 0.6f) << "the brake force, not the grip, decides";
}

INSTANTIATE_TEST_SUITE_P(Forces, JeepBrakes,
                         ::testing::Values(BrakeCase{9000.0f, 26.0f}, BrakeCase{5000.0f, 42.0f}));

TEST_F(Jeep, TippedOverStandsUpAfterResetUpright) {
  CarController& car = MakeJeep();
  Seconds(0.5);
  // A heading other than zero shows whether the reset keeps it: falling back to 0 degrees would
  // miss the 12 degree tolerance below.
  car.transform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  Seconds(0.5);
  // VelocityChange ignores mass, so this adds a roll of 10 rad/s about the nose whatever the car
  // weighs.
  car.rigidbody().AddTorque(car.transform().forward() * 10.0f, physics::ForceMode::VelocityChange);
  Seconds(3.0);
  ASSERT_LT(car.transform().up().y, 0.5f) << "on its side or roof";

  // The pose, velocity and counter are checked before another frame runs, so the reset itself must
  // set them.
  car.ResetUpright();
  EXPECT_GT(car.transform().up().y, 0.999f);
  const glm::vec3 forward = car.transform().forward();
  EXPECT_NEAR(std::atan2(forward.x, forward.z), glm::radians(30.0f), glm::radians(12.0f))
      << "on its old heading";
  EXPECT_EQ(car.rigidbody().velocity(), glm::vec3(0.0f));
  EXPECT_EQ(car.resetCount(), 1u);
  // Standing the car up isn't enough; it must also land on its wheels and come to rest.
  Seconds(3.0);
  EXPECT_EQ(car.groundedWheelCount(), 4);
  EXPECT_GT(car.transform().up().y, 0.98f);
  EXPECT_LT(car.speedKmh(), 1.0f);
}

TEST_F(Jeep, FasterTuningReachesAHigherTopSpeed) {
  VehicleTuning slow;
  slow.topSpeedKmh = 70.0f;
  slow.engineForceN = 5000.0f;
  VehicleTuning fast;
  fast.massKg = 1800.0f;
  fast.topSpeedKmh = 120.0f;
  fast.engineForceN = 9000.0f;
  // The cars start 80 m apart, so neither can disturb the other's run.
  CarController& a = MakeJeep(slow, {-40.0f, 0.8f, 0.0f});
  CarController& b = MakeJeep(fast, {40.0f, 0.8f, 0.0f});
  Seconds(0.5);
  a.SetInput(0.0f, 1.0f, 0.0f, false);
  b.SetInput(0.0f, 1.0f, 0.0f, false);
  // Even at 120 km/h, 25 s cover about 833 m, which ends before the terrain does at z = 924.
  Seconds(25.0);
  EXPECT_GT(b.forwardSpeedKmh(), a.forwardSpeedKmh() + 30.0f);
  EXPECT_LE(a.forwardSpeedKmh(), slow.topSpeedKmh + 1.0f);
  EXPECT_LE(b.forwardSpeedKmh(), fast.topSpeedKmh + 1.0f);
  EXPECT_GT(a.forwardSpeedKmh(), slow.topSpeedKmh * 0.85f) << "close to its top speed";
}

TEST_F(Jeep, WheelsTurnWithTheCarAndKeepTurnsOthersGiveThem) {
  CarController& car = MakeJeep();
  ASSERT_NE(car.frontLeftWheel(), nullptr);
  ASSERT_NE(car.rearRightWheel(), nullptr);
  Seconds(0.5);
  // Load pushes the body down over its wheels, so in the car's own space a wheel sits higher than
  // the unloaded axle.
  const float restY = car.frontLeftWheel()->localPosition().y;
  EXPECT_GT(restY, car.tuning().axleHeightM) << "the suspension is compressed by the load";
  Drive(car, 1.0f, 0.0f, 0.0f, 0.5f);
  // The x of the turned forward vector is the sine of the steering angle, so 0.4 asks for about 24
  // degrees.
  EXPECT_GT((car.frontLeftWheel()->localRotation() * glm::vec3(0, 0, 1)).x, 0.4f)
      << "front wheels point to the right";
  EXPECT_NEAR((car.rearLeftWheel()->localRotation() * glm::vec3(0, 0, 1)).x, 0.0f, 1e-4f);

  // A carrier spins the wheels of a parked, kinematic car by hand.
  car.SetInput(0.0f, 0.0f, 0.0f, false);
  Seconds(0.5);
  // From here physics no longer moves the body, so the wheel's rotation should come only from the
  // loop below.
  car.rigidbody().SetKinematic(true);
  Seconds(0.2);
  engine::Transform& wheel = *car.rearLeftWheel();
  const glm::quat before = wheel.localRotation();
  // A frame runs after each turn, so a car that wrote back its own wheel angle would lose the 30
  // degrees. Three kept turns add up to 90.
  for (int i = 0; i < 3; ++i) {
    wheel.Rotate({30.0f, 0.0f, 0.0f});
    engine.Frame(1.0 / 60.0);
  }
  const float turned = glm::degrees(glm::angle(glm::inverse(before) * wheel.localRotation()));
  EXPECT_NEAR(turned, 90.0f, 1.0f);
}

TEST_F(Jeep, TuningReadsFromItsFileKeys) {
  engine::JsonReader reader;
  ASSERT_TRUE(reader.ParseText(
      R"({"massKg": 1650, "topSpeedKmh": 95.5, "allWheelDrive": false, "unknown": 3})", "jeep"));
  VehicleTuning tuning;
  // Keys that are absent leave their fields as they were, and the unknown key raises no error.
  VehicleTuning::Read(reader.root(), &tuning);
  ASSERT_TRUE(reader.ok()) << reader.error();
  EXPECT_FLOAT_EQ(tuning.massKg, 1650.0f);
  EXPECT_FLOAT_EQ(tuning.topSpeedKmh, 95.5f);
  EXPECT_FALSE(tuning.allWheelDrive);
  EXPECT_FLOAT_EQ(tuning.brakeForceN, VehicleTuning{}.brakeForceN);

  // A value of the wrong kind is refused by name rather than read as a default.
  ASSERT_TRUE(reader.ParseText(R"({"massKg": "heavy"})", "jeep"));
  VehicleTuning::Read(reader.root(), &tuning);
  // The message joins the name given to ParseText, the path of the value and what was expected
  // there.
  EXPECT_EQ(reader.error(), "jeep: /massKg: must be a number");
}

}  // namespace
}  // namespace trailhead::testing
