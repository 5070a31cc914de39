/*
 * Drives the listed jeeps on a flat course and checks that the measured differences follow the
 * stats in their definitions. Measure runs three trials per jeep, for launch, turning and braking,
 * each on a ProvingCourse of its own so that no speed or position carries over. The resulting Feel
 * records are gathered once for the suite and only read by the tests, which compare jeeps pair by
 * pair.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/vehicle_template.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/driving_input.h"
#include "tests/content/level_fixture.h"

namespace trailhead::content {
namespace {

using testing::LevelRig;
using testing::ShippedContent;

// What a player feels of a jeep on the same flat proving course.
struct Feel {
  std::string name;
  VehicleDefinition definition;
  int wheels = 0;
  int contacts = 0;             // wheels on the ground at rest
  float worstWheelGapM = 0.0f;  // the largest gap between a tyre and the ground at rest
  // Zero stands for "not reached yet", and stays if the jeep does not get to 50 km/h within the 20
  // s run.
  float seconds0To50 = 0.0f;
  float speedAfter20sKmh = 0.0f;
  float turnDegPerS = 0.0f;  // heading change at full lock, held near 30 km/h
  float stopFrom50M = 0.0f;  // on the ground, at full brake from 50 km/h
};

// Both the length of a frame and the unit for counting time in Measure: 120 steps are two seconds.
constexpr float Dt = 1.0f / 60.0f;

class ProvingCourse {
 public:
  ProvingCourse() {
    rig.engine.CreateObject("Ground").AddComponent<physics::TerrainCollider>().SetTerrain(
        std::make_shared<physics::TerrainData>(
            physics::TerrainData::Flat(33, 4096.0f, 0.0f, {-2048.0f, -100.0f})));
  }

  // Sets the jeep down from a little above the ground. The template comes kinematic, so physics
  // moves it only after that is switched off, and the player's input is disabled to leave Step in
  // control. The returned car belongs to this course's engine and must not be used after the
  // course is gone.
  vehicle::CarController& Place(const std::string& name) {
    engine::GameObject& jeep =
        rig.engine.Instantiate(*engine::Resources::Load("JeepsPlayers/" + name), {0.0f, 1.2f, 0.0f},
                               glm::quat(1, 0, 0, 0));
    jeep.GetComponent<physics::Rigidbody>()->SetKinematic(false);
    jeep.GetComponent<vehicle::DrivingInput>()->SetEnabled(false);
    return *jeep.GetComponent<vehicle::CarController>();
  }

  void Step(vehicle::CarController& car, float steer, float throttle, float brake = 0.0f) {
    car.SetInput(steer, throttle, brake, false);
    rig.engine.Frame(Dt);
  }

  LevelRig rig;
};

// Yaw in radians, 0 along +z and growing towards +x. It jumps between pi and -pi, so differences
// of two headings need unwrapping.
float Heading(const vehicle::CarController& car) {
  const glm::vec3 f = car.transform().forward();
  return std::atan2(f.x, f.z);
}

Feel Measure(const std::string& name) {
  Feel feel;
  feel.name = name;
  std::string error;
  feel.definition =
      *VehicleDefinition::Load(ShippedContent / "JeepsPlayers" / (name + ".json"), &error);
  {
    ProvingCourse course;
    vehicle::CarController& car = course.Place(name);
    // Two seconds at full brake let the jeep drop and come to rest before its wheels are read.
    for (int i = 0; i < 120; ++i) course.Step(car, 0.0f, 0.0f, 1.0f);
    feel.wheels = car.wheelCount();
    feel.contacts = car.groundedWheelCount();
    for (int w = 0; w < feel.wheels; ++w) {
      const engine::Transform* wheel = car.wheel(static_cast<vehicle::WheelPosition>(w));
      if (wheel == nullptr) continue;
      // The ground is at height 0, so a wheel at rest has its centre one radius up: a centre at
      // 0.42 m with a 0.40 m radius is a gap of 0.02 m.
      const float gap = wheel->position().y - feel.definition.tuning.wheelRadiusM;
      feel.worstWheelGapM = std::max(feel.worstWheelGapM, std::abs(gap));
    }
    float time = 0.0f;
    while (time < 20.0f) {
      course.Step(car, 0.0f, 1.0f);
      time += Dt;
      // The test for zero keeps the first crossing and ignores later ones; the time is exact to
      // one step.
      if (feel.seconds0To50 == 0.0f && car.forwardSpeedKmh() >= 50.0f) feel.seconds0To50 = time;
    }
    feel.speedAfter20sKmh = car.forwardSpeedKmh();
  }
  {
    ProvingCourse course;
    vehicle::CarController& car = course.Place(name);
    for (int i = 0; i < 60; ++i) course.Step(car, 0.0f, 0.0f, 1.0f);
    while (car.forwardSpeedKmh() < 30.0f) course.Step(car, 0.0f, 1.0f);
    const float before = Heading(car);
    float turned = 0.0f;
    float last = before;
    for (int i = 0; i < 120; ++i) {
      // Holds the speed near 30 km/h against the drag of the turn: full throttle from 25 down,
      // half at 27.5, none at 30.
      const float throttle = std::clamp((30.0f - car.forwardSpeedKmh()) / 5.0f, 0.0f, 1.0f);
      course.Step(car, 1.0f, throttle);
      float now = Heading(car);
      float delta = now - last;
      // Brings a step across the wrap back to its true size: from 3.10 to -3.10 is -6.20, which
      // becomes about 0.08 after adding a full turn.
      if (delta > 3.14159265f) delta -= 6.2831853f;
      if (delta < -3.14159265f) delta += 6.2831853f;
      turned += delta;
      last = now;
    }
    // The 120 steps last two seconds, hence the division: 1 rad turned in all is about 28.6
    // degrees a second.
    feel.turnDegPerS = std::abs(turned) * 57.29578f / 2.0f;
  }
  {
    ProvingCourse course;
    vehicle::CarController& car = course.Place(name);
    for (int i = 0; i < 60; ++i) course.Step(car, 0.0f, 0.0f, 1.0f);
    while (car.forwardSpeedKmh() < 50.0f) course.Step(car, 0.0f, 1.0f);
    const glm::vec3 from = car.transform().position();
    // At most ten seconds of braking; below 0.5 km/h counts as stopped, so the loop need not wait
    // for an exact zero.
    for (int i = 0; i < 600 && car.forwardSpeedKmh() > 0.5f; ++i)
      course.Step(car, 0.0f, 0.0f, 1.0f);
    const glm::vec3 to = car.transform().position();
    feel.stopFrom50M = glm::length(glm::vec2(to.x - from.x, to.z - from.z));
  }
  return feel;
}

class JeepFeel : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so the long drives are not repeated for each test.
  static void SetUpTestSuite() {
    std::string error;
    for (const std::string& name : LoadVehicleList(ShippedContent, &error))
      feels_.push_back(Measure(name));
  }
  static void TearDownTestSuite() { feels_.clear(); }
  static std::vector<Feel> feels_;
};

std::vector<Feel> JeepFeel::feels_;

TEST_F(JeepFeel, EveryWheelStandsOnTheGroundSixOnTheSixWheeler) {
  ASSERT_EQ(feels_.size(), 5u);
  int sixWheelers = 0;
  for (const Feel& f : feels_) {
    EXPECT_EQ(f.wheels, f.definition.tuning.sixWheels ? 6 : 4) << f.name;
    EXPECT_EQ(f.contacts, f.wheels) << f.name << ": every wheel touches the ground at rest";
    EXPECT_LT(f.worstWheelGapM, 0.03f) << f.name << ": the tyres sit on the ground";
    sixWheelers += f.wheels == 6 ? 1 : 0;
  }
  EXPECT_EQ(sixWheelers, 1);
  EXPECT_EQ(feels_.back().wheels, 6) << "the Titan 6x has six wheels";
}

// The selection's bars promise an order; the same course must show it, by clear margins.
TEST_F(JeepFeel, TopSpeedAccelerationTurningAndBrakingFollowTheStats) {
  ASSERT_EQ(feels_.size(), 5u);
  // Goes through ordered pairs, so each two jeeps meet both ways round. The strict > skips equal
  // stats, and with them a jeep against itself.
  for (const Feel& a : feels_) {
    for (const Feel& b : feels_) {
      const std::string pair = a.name + " against " + b.name;
      if (a.definition.race > b.definition.race) {
        EXPECT_GT(a.speedAfter20sKmh, b.speedAfter20sKmh * 1.03f) << pair;
        EXPECT_LT(a.seconds0To50, b.seconds0To50 * 0.98f) << pair;
      }
      if (a.definition.handling > b.definition.handling) {
        EXPECT_GT(a.turnDegPerS, b.turnDegPerS * 1.02f) << pair;
      }
    }
  }
  // The brake bar: a jeep with more of it stops in a clearly shorter distance.
  for (const Feel& a : feels_) {
    for (const Feel& b : feels_) {
      if (a.definition.brake > b.definition.brake) {
        // Three percent is the margin: if b stops in 20 m, a must stop in under 19.4 m.
        EXPECT_LT(a.stopFrom50M, b.stopFrom50M * 0.97f) << a.name << " against " << b.name;
      }
    }
  }
  // The dearest jeep is clearly quicker than the free one.
  EXPECT_GT(feels_.back().speedAfter20sKmh, feels_.front().speedAfter20sKmh * 1.3f);
  // front() and back() stand for the cheapest and the dearest jeep, which relies on the vehicle
  // list being sorted by rising price.
  EXPECT_LT(feels_.back().seconds0To50, feels_.front().seconds0To50 * 0.75f);
}

}  // namespace
}  // namespace trailhead::content
