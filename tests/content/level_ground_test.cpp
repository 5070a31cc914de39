#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "content/level_ground.h"
#include "content/level_template.h"
#include "content/level_terrain.h"
#include "platform/physics/terrain.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/driving_input.h"
#include "tests/content/level_fixture.h"
#include "tests/support/temp_dir.h"

namespace trailhead::content {
namespace {

using nlohmann::json;
using testing::LevelRig;
using testing::SmallLevel;
using testing::WriteJson;

TEST(LevelGroundDrag, HoldsBackOnlyTheWheelsOnMarkedGroundByItsKindAndTheSpeed) {
  LevelGroundDrag drag;
  drag.terrain = std::make_shared<physics::TerrainData>(physics::TerrainData::Flat(33, 128, 0));
  drag.patches = {{GroundKind::Mud, {30, 30}, 10}, {GroundKind::Rough, {90, 90}, 10}};
  const float r = 0.4f;
  const auto at = [&](float x, float z, float lift = 0.0f) { return glm::vec3(x, r + lift, z); };
  const GroundDrag& mud = GroundDragOf(GroundKind::Mud);
  const GroundDrag& rough = GroundDragOf(GroundKind::Rough);
  EXPECT_GT(mud.resistanceMps2, rough.resistanceMps2);
  struct Case {
    const char* what;
    std::vector<glm::vec3> wheels;
    float speed;
    float expected;
  };
  const Case cases[] = {
      {"all four in mud",
       {at(30, 30), at(31, 30), at(30, 32), at(31, 32)},
       5.0f,
       mud.resistanceMps2 + mud.perSpeedPerS * 5.0f},
      {"two of four in mud",
       {at(30, 30), at(31, 30), at(60, 60), at(61, 60)},
       5.0f,
       0.5f * (mud.resistanceMps2 + mud.perSpeedPerS * 5.0f)},
      {"on rough ground, faster",
       {at(90, 90), at(91, 90), at(90, 92), at(91, 92)},
       12.0f,
       rough.resistanceMps2 + rough.perSpeedPerS * 12.0f},
      {"clear of both", {at(60, 60), at(61, 60), at(60, 62), at(61, 62)}, 5.0f, 0.0f},
      {"over the mud in the air",
       {at(30, 30, 1), at(31, 30, 1), at(30, 32, 1), at(31, 32, 1)},
       5.0f,
       0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(drag.DecelerationMps2(c.wheels, r, c.speed), c.expected, 1e-4f) << c.what;
}

// A road north, a right-hand quarter turn of 20 m radius round (60, 70), then east, on flat
// ground: the turn banks, its outside edge up; the straight stays level across.
TEST(LevelRoadBank, ASharpTurnTiltsItsOutsideUpAndAStraightStaysLevel) {
  json document = SmallLevel();
  document["terrain"]["amplitudeM"] = 0;
  json points = json::array({{40, 44}, {40, 70}});
  for (int deg = 175; deg >= 90; deg -= 5) {
    const float a = glm::radians(static_cast<float>(deg));
    points.push_back({60.0f + 20.0f * std::cos(a), 70.0f + 20.0f * std::sin(a)});
  }
  points.push_back({130, 90});
  document["terrain"]["roads"][0]["points"] = points;
  std::string error;
  const std::optional<LevelDefinition> level = LevelDefinition::Parse(document, &error);
  ASSERT_TRUE(level.has_value()) << error;
  const LevelGround generated = GenerateLevelGround(*level);
  const physics::TerrainData& ground = *generated.terrain;
  const auto height = [&](glm::vec2 p) { return ground.HeightAt(p.x, p.y); };
  const glm::vec2 centre(60, 70);
  const glm::vec2 middle = centre + 20.0f * glm::normalize(glm::vec2(-1, 1));
  const glm::vec2 out = glm::normalize(middle - centre);
  const float rise = height(middle + 3.0f * out) - height(middle - 3.0f * out);
  EXPECT_GT(rise, 0.2f) << "outside up";
  EXPECT_LT(rise, 2.0f * 3.0f * std::tan(glm::radians(6.0f))) << "by a few degrees only";
  EXPECT_NEAR(height({37, 52}), height({43, 52}), 0.03f) << "the straight lies level across";
}

// A jeep driven flat out from a standstill north along x = 70, off the small level's road, on
// the same level (and so among the same scenery) with and without marked ground.
class OffRoad : public ::testing::Test {
 protected:
  // Seconds from z 40 to z 84 across a patch spanning about 48 to 76; 99 if it never gets there.
  float Crossing(const json& extra) {
    trailhead::testing::TempDir dir;
    json level = SmallLevel();
    level.update(extra);
    WriteJson(dir.path() / "Levels" / "Field.json", level);
    LevelRig rig{dir.path()};
    EXPECT_NE(rig.Level("Field"), nullptr);
    engine::GameObject& pose = engine::GameObject::Create("Pose");
    pose.transform.SetPosition({70.0f, 1.5f, 8.0f});
    engine::GameObject& jeep = rig.Jeep(pose.transform);
    jeep.GetComponent<vehicle::DrivingInput>()->SetEnabled(false);
    jeep.GetComponent<vehicle::CarController>()->SetInput(0.0f, 1.0f, 0.0f, false);
    float entered = -1.0f;
    for (int frame = 0; frame < 60 * 20; ++frame) {
      rig.Step(1.0f / 60.0f);
      const float z = jeep.transform.position().z;
      const float now = static_cast<float>(frame) / 60.0f;
      if (entered < 0.0f && z >= 40.0f) entered = now;
      if (z >= 84.0f) return now - entered;
    }
    return 99.0f;
  }

  static json Patch(const char* kind) {
    return {{"groundPatches", {{{"kind", kind}, {"xzM", {70, 62}}, {"radiusM", 12}}}}};
  }
};

TEST_F(OffRoad, MudCostsMoreTimeThanRoughGroundAndAFenceClosesTheWay) {
  const float grass = Crossing(json::object());
  const float rough = Crossing(Patch("rough"));
  const float mud = Crossing(Patch("mud"));
  ASSERT_LT(grass, 10.0f) << "the open drive gets across";
  EXPECT_GT(rough, 1.08f * grass);
  EXPECT_GT(mud, 1.4f * grass);
  EXPECT_GT(mud, rough);
  EXPECT_LT(mud, 20.0f) << "a jeep still crawls through the mud";
  EXPECT_EQ(Crossing(json::parse(R"({"fences": [{"points": [[55, 50], [70, 52], [85, 50]]}]})")),
            99.0f)
      << "the fence holds the jeep";
}

// Across the small level's pond (x 60 to 90) from its west bank to its east bank.
TEST(LevelBridge, AJeepDrivesAcrossTheDeckAndStaysClearOfTheWater) {
  trailhead::testing::TempDir dir;
  json level = SmallLevel();
  level["bridges"] = json::parse(R"([{"fromXZM": [50, 100], "toXZM": [102, 100], "widthM": 6}])");
  WriteJson(dir.path() / "Levels" / "Bridge.json", level);
  LevelRig rig{dir.path()};
  engine::GameObject* root = rig.Level("Bridge");
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->transform.Find("Bridge 0"), nullptr);
  const float water = root->transform.Find("Water 0")->position().y;
  engine::GameObject& pose = engine::GameObject::Create("Pose");
  pose.transform.SetPositionAndRotation({42.0f, 1.5f, 100.0f},
                                        engine::EulerToQuat({0.0f, 90.0f, 0.0f}));
  engine::GameObject& jeep = rig.Jeep(pose.transform);
  jeep.GetComponent<vehicle::DrivingInput>()->SetEnabled(false);
  jeep.GetComponent<vehicle::CarController>()->SetInput(0.0f, 0.6f, 0.0f, false);
  float lowest = 1e9f;
  for (int frame = 0; frame < 60 * 15 && jeep.transform.position().x < 110.0f; ++frame) {
    rig.Step(1.0f / 60.0f);
    const glm::vec3 at = jeep.transform.position();
    if (at.x > 60.0f && at.x < 90.0f) lowest = std::min(lowest, at.y);
  }
  EXPECT_GT(jeep.transform.position().x, 110.0f) << "over to the far bank";
  EXPECT_GT(lowest, water + 0.5f) << "on the deck all the way over the pond";
  EXPECT_NEAR(jeep.transform.position().z, 100.0f, 2.5f) << "kept on the deck by its rails";
}

// The level's routes take the bridge where it saves the way round the pond, and keep to its
// deck over the water.
TEST(LevelBridge, RoutesCrossOnTheDeckAndGoRoundTheWaterWithoutIt) {
  for (const bool bridged : {false, true}) {
    SCOPED_TRACE(bridged);
    trailhead::testing::TempDir dir;
    json level = SmallLevel();
    if (bridged)
      level["bridges"] =
          json::parse(R"([{"fromXZM": [50, 100], "toXZM": [102, 100], "widthM": 6}])");
    WriteJson(dir.path() / "Levels" / "Bridge.json", level);
    LevelRig rig{dir.path()};
    engine::GameObject* root = rig.Level("Bridge");
    ASSERT_NE(root, nullptr);
    const LevelRoute route = PlanLevelRoute(*root, {44.0f, 0.0f, 100.0f}, {108.0f, 0.0f, 100.0f});
    ASSERT_TRUE(route.found);
    float farthest = 0.0f;  // from the deck's centre line, over the pond
    for (std::size_t i = 0; i + 1 < route.corners.size(); ++i) {
      for (int k = 0; k <= 40; ++k) {
        const glm::vec3 p =
            glm::mix(route.corners[i], route.corners[i + 1], static_cast<float>(k) / 40.0f);
        if (p.x > 60.0f && p.x < 90.0f) farthest = std::max(farthest, std::abs(p.z - 100.0f));
      }
    }
    if (bridged) {
      EXPECT_LT(route.lengthM, 70.0f) << "straight over";
      EXPECT_LT(farthest, 2.0f) << "on the middle of the deck";
    } else {
      EXPECT_GT(route.lengthM, 80.0f) << "round the pond";
      EXPECT_GT(farthest, 20.0f);
    }
  }
}

// Hilly ground under a winding road: the grass stays hidden under the road's shoulders
// everywhere, and the set-piece beyond the bay stands level with the bay.
TEST(LevelRoadSurface, TheGroundStaysUnderTheRoadAndTheBayLevelsWithItsSetPiece) {
  json document = SmallLevel();
  document["terrain"]["amplitudeM"] = 14;
  document["terrain"]["featureSizeM"] = 60;
  document["terrain"]["octaves"] = 4;
  document["terrain"]["roads"][0]["points"] = {{40, 44}, {50, 90}, {36, 130}, {40, 170}};
  document["destination"] = {{"kind", "camp"}, {"distanceM", 14}};
  document["parking"]["xzM"] = {40, 150};
  document["end"]["xzM"] = {40, 150};
  document["cameraEnd"]["xzM"] = {50, 140};
  std::string error;
  const std::optional<LevelDefinition> level = LevelDefinition::Parse(document, &error);
  ASSERT_TRUE(level.has_value()) << error;
  const LevelGround generated = GenerateLevelGround(*level);
  const physics::TerrainData& ground = *generated.terrain;
  const render::Mesh& road = generated.roads;
  int covered = 0;
  float worst = -1e9f;  // ground above the lowest face over it
  for (std::size_t i = 0; i + 2 < road.indices.size(); i += 3) {
    const glm::vec3 a = road.vertices[road.indices[i]].position;
    const glm::vec3 b = road.vertices[road.indices[i + 1]].position;
    const glm::vec3 c = road.vertices[road.indices[i + 2]].position;
    const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
    if (std::abs(area) < 1e-4f) continue;
    // Samples over the face, not only the grid's vertices.
    for (int u = 1; u < 8; ++u) {
      for (int v = 1; u + v < 8; ++v) {
        const float wb = static_cast<float>(u) / 8.0f;
        const float wc = static_cast<float>(v) / 8.0f;
        const glm::vec3 p = a + wb * (b - a) + wc * (c - a);
        // Under the flat part the ground takes the road's colour, and the shoulder's outer
        // edge takes the ground's: between them grass would show.
        const float edge = RoadEdgeDistanceM(ground, {p.x, p.z});
        if (edge < -0.5f || edge > 2.6f) continue;
        worst = std::max(worst, ground.SurfaceHeightAt(p.x, p.z) - p.y);
        ++covered;
      }
    }
  }
  ASSERT_GT(covered, 1000);
  // A centimetre where a face of the ground meets a crease of the mesh is lost at any distance
  // the camera takes; without the pressing the ground stands a good deal higher.
  EXPECT_LT(worst, 0.02f) << "grass shows through the verge";
  const glm::vec2 bay(40, 150);
  const glm::vec2 camp = bay + 14.0f * glm::vec2(0, 1);
  EXPECT_NEAR(ground.HeightAt(camp.x, camp.y), ground.HeightAt(bay.x, bay.y), 0.05f);
  EXPECT_NEAR(ground.HeightAt(camp.x + 8.0f, camp.y), ground.HeightAt(bay.x, bay.y), 0.05f);
}

}  // namespace
}  // namespace trailhead::content
