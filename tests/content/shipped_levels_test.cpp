/*
 * Checks the shipped levels first as data, then by driving them. The data test loads each mode's
 * level list and reads the content report for route lengths and triangle counts. The driving test
 * plans a route through a level, and RouteDriver turns its corners into a dense path and sets the
 * car's controls before each physics step. LossProbe components on the cargo count pieces that
 * leave the jeep, and the loop ends on arrival, on time running out or on driving into water.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "content/level_checker.h"
#include "content/level_definition.h"
#include "mission/cargo_loader.h"
#include "mission/level_info.h"
#include "platform/physics/collider.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/driving_input.h"
#include "tests/content/level_fixture.h"
#include "tests/support/sweep.h"

namespace trailhead::content {
namespace {

using testing::LevelRig;
using testing::ShippedContent;

// Loads the definitions of one mode, which callers pass as 0 up to ModeCount - 1, since it indexes
// the lists directly. A level that fails to load is recorded as a test failure and left out, so
// the caller still gets the rest.
std::vector<LevelDefinition> ShippedLevels(int mode) {
  std::string error;
  const std::optional<LevelLists> lists = LoadLevelLists(ShippedContent, &error);
  EXPECT_TRUE(lists.has_value()) << error;
  std::vector<LevelDefinition> levels;
  if (!lists) return levels;
  for (const std::string& name : lists->modes[static_cast<std::size_t>(mode)]) {
    auto level = LevelDefinition::Load(ShippedContent / "Levels" / (name + ".json"), &error);
    EXPECT_TRUE(level.has_value()) << error;
    if (level) levels.push_back(*level);
  }
  return levels;
}

TEST(ShippedLevels, EveryModeOffersCargoAPickUpAndAGateWithRoutesOfTrailLength) {
  for (int mode = 0; mode < LevelLists::ModeCount; ++mode) {
    const std::vector<LevelDefinition> levels = ShippedLevels(mode);
    EXPECT_GE(levels.size(), 3u) << "mode " << mode;
    // The features are asked for across a mode, not in each level: cargo may be in one level and a
    // pick-up zone in another. A gate is stricter, as its door and area trigger must be in the
    // same level.
    const auto any = [&](auto has) { return std::any_of(levels.begin(), levels.end(), has); };
    EXPECT_TRUE(any([](const LevelDefinition& l) { return l.cargo.has_value(); })) << mode;
    EXPECT_TRUE(any([](const LevelDefinition& l) { return !l.pickUpZones.empty(); })) << mode;
    EXPECT_TRUE(any([](const LevelDefinition& l) {
      return !l.doors.empty() && !l.areaTriggers.empty();
    })) << mode;
  }
  const ContentReport report = CheckContent(ShippedContent);
  EXPECT_TRUE(report.problems.empty()) << ::testing::PrintToString(report.problems);
  // The route limits are inclusive and the triangle limit is not: 250 m passes, 60000 triangles
  // fails.
  for (const LevelSummary& level : report.levels) {
    EXPECT_GE(level.routeM, 250.0f) << level.name;
    EXPECT_LE(level.routeM, 600.0f) << level.name;
    EXPECT_LT(level.triangles, 60000) << level.name;
  }
}

// Follows a planned route the way a careful driver would: aims a few metres ahead on it, eases
// off for bends, and backs out when stuck.
class RouteDriver {
 public:
  // Drops the height and samples each leg at even spacing, so Steer can look ahead by counting
  // points. The corners must not be empty, because the last one is read without a check.
  RouteDriver(vehicle::CarController& car, const std::vector<glm::vec3>& corners) : car_(car) {
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
      const glm::vec2 a(corners[i].x, corners[i].z);
      const glm::vec2 b(corners[i + 1].x, corners[i + 1].z);
      // A leg of 9 m gives 4 steps of 2.25 m; one shorter than 2 m still gives a single point.
      const int steps = std::max(1, static_cast<int>(glm::length(b - a) / 2.0f));
      for (int k = 0; k < steps; ++k)
        path_.push_back(glm::mix(a, b, static_cast<float>(k) / static_cast<float>(steps)));
    }
    // Each leg leaves out its own end, which the next leg adds as its start; the last corner has
    // no next leg and is added here.
    path_.push_back({corners.back().x, corners.back().z});
  }

  // Call once per frame, before the physics step, with that frame's length: the stuck and
  // reversing timers are counted from dt.
  void Steer(float dt) {
    const engine::Transform& t = car_.transform();
    const glm::vec2 at(t.position().x, t.position().z);
    const glm::vec2 heading = glm::normalize(glm::vec2(t.forward().x, t.forward().z));
    // Progress only moves forward, so a route that passes near itself cannot pull the driver back
    // to an earlier part. The <= also steps past duplicate points.
    while (next_ + 1 < path_.size() &&
           glm::length(path_[next_ + 1] - at) <= glm::length(path_[next_] - at))
      ++next_;
    const float speed = car_.speedKmh();
    // The target lies 3 to 7 points ahead, further at speed: at 40 km/h it is 5 points, about 10
    // m. Near the end it stays on the last point.
    const std::size_t ahead = std::min(
        path_.size() - 1, next_ + static_cast<std::size_t>(std::clamp(speed / 8.0f, 3.0f, 7.0f)));
    const glm::vec2 to = path_[ahead] - at;
    // Signed angle from heading to target: facing +z with the target towards +x gives a positive
    // angle, and positive steering turns that way.
    const float angle = std::atan2(heading.y * to.x - heading.x * to.y, glm::dot(heading, to));
    // The distance left caps the speed below through sqrt(2ad): with 21.5 m to go, 20 m at 2.5
    // m/s² gives 10 m/s, so 36 km/h plus 3.
    const float remaining = glm::length(path_.back() - at);
    // 42 km/h straight ahead, 29 at 0.3 rad, and 16 from 0.6 rad on.
    float wanted = 42.0f - 26.0f * std::min(std::abs(angle) / 0.6f, 1.0f);
    // Slow enough to stop at the end with a gentle brake.
    wanted =
        std::min(wanted, 3.6f * std::sqrt(2.0f * 2.5f * std::max(remaining - 1.5f, 0.0f)) + 3.0f);
    stuck_ = speed < 2.0f ? stuck_ + dt : 0.0f;
    if (reversing_ > 0.0f) {
      // While backing out, the wheels are at full lock away from the target, which swings the nose
      // towards it.
      reversing_ -= dt;
      car_.SetInput(angle > 0.0f ? -1.0f : 1.0f, -0.7f, 0.0f, false);
      return;
    }
    // Two unbroken seconds below 2 km/h start 1.5 s of reversing, from the next call on; clearing
    // stuck_ gives the manoeuvre a fresh count.
    if (stuck_ > 2.0f) {
      reversing_ = 1.5f;
      stuck_ = 0.0f;
    }
    const float steer = std::clamp(angle / glm::radians(28.0f), -1.0f, 1.0f);
    // Throttle fades out over the last 8 km/h below the wanted speed, and the brake starts only 2
    // km/h above it, so the two are never applied together.
    const float throttle = std::clamp((wanted - speed) / 8.0f, 0.0f, 1.0f);
    const float brake = std::clamp((speed - wanted - 2.0f) / 6.0f, 0.0f, 1.0f);
    car_.SetInput(steer, throttle, brake, false);
  }

 private:
  vehicle::CarController& car_;
  std::vector<glm::vec2> path_;
  std::size_t next_ = 0;
  float stuck_ = 0.0f;
  float reversing_ = 0.0f;
};

// Sits on a cargo piece and counts how often it leaves a trigger tagged "Player"; a piece that
// falls out twice counts twice.
class LossProbe final : public engine::Component {
 public:
  int losses = 0;
  void OnTriggerExit(physics::Collider& other) override {
    if (other.CompareTag("Player")) ++losses;
  }
};

TEST(ShippedLevels, EachIsDrivenFromStartToParkingWithTheLoadAndTimeToSpare) {
  std::string error;
  const std::optional<LevelLists> lists = LoadLevelLists(ShippedContent, &error);
  ASSERT_TRUE(lists.has_value()) << error;
  for (const auto& names : lists->modes) {
    for (const std::size_t index : trailhead::testing::SweepIndices(names.size())) {
      const std::string& name = names[index];
      LevelRig rig;
      engine::GameObject* level = rig.Level(name);
      ASSERT_NE(level, nullptr) << name;
      const auto& info = *level->GetComponent<mission::LevelInfo>();
      const physics::TerrainData& terrain =
          *level->GetComponentInChildren<physics::TerrainCollider>(true)->terrain();
      engine::GameObject& jeep = rig.Jeep(info.truckStartPos->transform);
      // The player's input component is switched off so that the controls set by RouteDriver are
      // not mixed with it.
      jeep.GetComponent<vehicle::DrivingInput>()->SetEnabled(false);
      auto& car = *jeep.GetComponent<vehicle::CarController>();
      const glm::vec3 goal = info.parkingPoint->transform.position();
      const LevelRoute route =
          PlanLevelRoute(*level, info.truckStartPos->transform.position(), goal);
      ASSERT_TRUE(route.found) << name;
      // Jeep and load settle for half a second before the probes are attached, so exits during
      // that time are not counted as losses.
      rig.Step(0.5f);
      std::vector<LossProbe*> probes;
      if (auto* cargo = level->GetComponentInChildren<mission::CargoLoader>(true)) {
        EXPECT_TRUE(cargo->loaded()) << name;
        for (const engine::Ref<engine::GameObject>& piece : cargo->pieces)
          probes.push_back(&piece->AddComponent<LossProbe>());
      }

      RouteDriver driver(car, route.corners);
      constexpr float Dt = 1.0f / 60.0f;
      float seconds = 0.0f;
      bool wet = false;
      // Position alone is not enough: the jeep must be within 3 m on the ground plane and below 8
      // km/h, so racing past the point is no arrival.
      const auto arrived = [&] {
        const glm::vec3 p = jeep.transform.position();
        return glm::length(glm::vec2(p.x - goal.x, p.z - goal.z)) < 3.0f && car.speedKmh() < 8.0f;
      };
      while (!arrived() && seconds < static_cast<float>(info.levelTime) && !wet) {
        driver.Steer(Dt);
        rig.Step(Dt);
        seconds += Dt;
        const glm::vec3 p = jeep.transform.position();
        // Where the terrain has no water the result is empty and the check is skipped; once set,
        // wet ends the drive.
        if (auto water = terrain.WaterHeightAt(p.x, p.z); water && p.y < *water) wet = true;
      }
      int lost = 0;
      for (const LossProbe* probe : probes) lost += probe->losses;
      std::printf("%s: %.0f m route driven in %.1f s of %d s\n", name.c_str(),
                  static_cast<double>(route.lengthM), static_cast<double>(seconds), info.levelTime);
      EXPECT_TRUE(arrived()) << name << " after " << seconds << " s";
      EXPECT_FALSE(wet) << name;
      EXPECT_EQ(lost, 0) << name;
      // A quarter of the time must be left over: with a limit of 120 s, the drive has to take less
      // than 90.
      EXPECT_LT(seconds, 0.75f * static_cast<float>(info.levelTime)) << name;
    }
  }
}

}  // namespace
}  // namespace trailhead::content
