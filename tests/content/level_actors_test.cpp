/*
 * Follows a level's props and pedestrians from JSON to working scene objects. The first tests
 * parse a level document and look at the values read or the error returned, the next runs
 * validation on documents that parse but break a placement rule, and the last writes the level to
 * a temporary folder, instantiates it through the rig and steps the engine. They all start from
 * the same valid document, so a failure comes from the one thing a case changes. Positions are [x,
 * z] pairs in metres on a 200 m square terrain.
 */
#include <gtest/gtest.h>

#include "content/level_definition.h"
#include "platform/nav/path_follower.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "tests/content/level_fixture.h"
#include "tests/support/temp_dir.h"
#include "world/police_hit_detect.h"
#include "world/police_man_walker.h"
#include "world/prop_script.h"

namespace trailhead::content {
namespace {

using nlohmann::json;
using testing::SmallLevel;

// The small level with a prop of each kind beside its road and one walker by it.
json ActorLevel() {
  // The small level's road runs along x = 40 and is 8 m wide, so it covers x from 36 to 44. The
  // props at 35 and 45 therefore stand a metre off its edges, and the walker at x = 50 keeps clear
  // of both the road and the pond, which begins at x = 60.
  json level = SmallLevel();
  level["props"] = json::parse(R"([
    {"kind": "cone", "xzM": [45, 60]}, {"kind": "barrel", "xzM": [35, 70], "yawDeg": 10},
    {"kind": "crate", "xzM": [45, 80]}, {"kind": "fence", "xzM": [35, 90], "yawDeg": 90}])");
  level["pedestrians"] = json::parse(R"([{"points": [[50, 60], [50, 75]], "speedMps": 1.5}])");
  return level;
}

std::vector<std::string> Problems(const json& document) {
  std::string error;
  std::optional<LevelDefinition> level = LevelDefinition::Parse(document, &error);
  // A function that returns a value cannot use a fatal ASSERT, so a parse failure is recorded here
  // and an empty list goes back to the caller.
  EXPECT_TRUE(level.has_value()) << error;
  return level ? level->Validate("A.json") : std::vector<std::string>{};
}

TEST(LevelActors, PropsAndPedestriansReadWithTheirDefaults) {
  json document = ActorLevel();
  // With the speed gone from the document, the 1.2 m/s checked below can only be the default; the
  // document itself gives 1.5.
  document["pedestrians"][0].erase("speedMps");
  std::string error;
  std::optional<LevelDefinition> level = LevelDefinition::Parse(document, &error);
  ASSERT_TRUE(level.has_value()) << error;
  ASSERT_EQ(level->props.size(), 4u);
  const PropKind kinds[] = {PropKind::Cone, PropKind::Barrel, PropKind::Crate, PropKind::Fence};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(level->props[i].kind, kinds[i]) << i;
  EXPECT_EQ(level->props[1].xzM, glm::vec2(35.0f, 70.0f));
  EXPECT_FLOAT_EQ(level->props[1].yawDeg, 10.0f);
  EXPECT_FLOAT_EQ(level->props[0].yawDeg, 0.0f);
  ASSERT_EQ(level->pedestrians.size(), 1u);
  EXPECT_EQ(level->pedestrians[0].pointsM.size(), 2u);
  EXPECT_FLOAT_EQ(level->pedestrians[0].speedMps, 1.2f);
  EXPECT_TRUE(level->Validate("A.json").empty());
}

TEST(LevelActors, MalformedEntriesAreRefusedNamingTheField) {
  const json good = ActorLevel();
  // Each case swaps in a whole list with a single bad entry, so the index in the expected path is
  // 0.
  const std::pair<json, const char*> cases[] = {
      {json::array({{{"kind", "tree"}, {"xzM", {1, 1}}}}), "level: /props/0/kind: must be one of"},
      {json::array({{{"kind", "cone"}}}), "level: /props/0/xzM: is missing"},
      {json::array({{{"kind", 3}, {"xzM", {1, 1}}}}), "level: /props/0/kind: must be a string"},
  };
  for (const auto& [props, expected] : cases) {
    json document = good;
    document["props"] = props;
    std::string error;
    EXPECT_FALSE(LevelDefinition::Parse(document, &error).has_value()) << expected;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
  json walker = good;
  walker["pedestrians"][0].erase("points");
  std::string error;
  EXPECT_FALSE(LevelDefinition::Parse(walker, &error).has_value());
  EXPECT_NE(error.find("level: /pedestrians/0/points: is missing"), std::string::npos) << error;
}

TEST(LevelActors, ValidationKeepsThemOnDryGroundInsideTheTerrain) {
  struct Case {
    const char* pointer;
    json value;
    const char* expected;
  };
  // The positions are chosen against the small level's layout. The pond covers x 60 to 90 and z 80
  // to 120, so (70, 100) and (75, 90) are in it, while z = 250 and x = -5 are off the terrain.
  // Moving the second walk point to (30, 75) makes the leg from (50, 60) pass x = 40 at z = 67.5,
  // in the middle of the road; the problem is reported against the point where that leg starts.
  const Case cases[] = {
      {"/props/0/xzM", {-5, 60}, "A.json: /props/0/xzM: lies outside the terrain"},
      {"/props/2/xzM", {70, 100}, "A.json: /props/2: lies in the water"},
      {"/pedestrians/0/points/1", {75, 90}, "A.json: /pedestrians/0/points/1: lies in the water"},
      {"/pedestrians/0/points/0", {50, 250}, "/pedestrians/0/points/0: lies outside the terrain"},
      {"/pedestrians/0/points", json::array({{50, 60}}), "/pedestrians/0/points: needs at least 2"},
      {"/pedestrians/0/points/1", {30, 75}, "/pedestrians/0/points/0: the walk from here crosses"},
      {"/pedestrians/0/speedMps", 9, "/pedestrians/0/speedMps: must be from 0.3 to 4 m/s"},
  };
  for (const Case& c : cases) {
    json document = ActorLevel();
    document[json::json_pointer(c.pointer)] = c.value;
    const std::vector<std::string> problems = Problems(document);
    // Exactly one problem is wanted, so a fault must not set off a second report about the same
    // entry.
    ASSERT_EQ(problems.size(), 1u) << c.expected;
    EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
  }
}

TEST(LevelActors, BuiltPropsAreTriggersAndWalkersLoopTheirPathOnTheGround) {
  trailhead::testing::TempDir dir;
  testing::WriteJson(dir.path() / "Levels" / "Actors.json", ActorLevel());
  // Declared after the folder, the rig is destroyed before the folder is. Only the level comes
  // from this folder; the rig registers its vehicles from the shipped content.
  testing::LevelRig rig(dir.path());
  engine::GameObject* level = rig.Level("Actors");
  ASSERT_NE(level, nullptr);
  // The terrain's own surface is the reference for every height below, because the generated
  // ground is not flat.
  const auto ground = level->GetComponentInChildren<physics::TerrainCollider>(true)->terrain();

  for (int i = 0; i < 4; ++i) {
    engine::Transform* prop = level->transform.Find("Prop " + std::to_string(i));
    ASSERT_NE(prop, nullptr) << i;
    EXPECT_NE(prop->gameObject().GetComponent<world::PropScript>(), nullptr);
    const auto* box = prop->gameObject().GetComponent<physics::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger()) << "a prop must not block the route or stop the jeep";
    const glm::vec3 at = prop->position();
    EXPECT_NEAR(at.y, ground->SurfaceHeightAt(at.x, at.z), 0.05f);
  }

  engine::Transform* found = level->transform.Find("Pedestrian 0");
  ASSERT_NE(found, nullptr);
  engine::GameObject& walker = found->gameObject();
  ASSERT_NE(walker.GetComponent<world::PoliceManWalker>(), nullptr);
  ASSERT_NE(walker.GetComponent<world::PoliceHitDetect>(), nullptr);
  const auto* zone = walker.GetComponent<physics::SphereCollider>();
  ASSERT_NE(zone, nullptr);
  // The walker carries two shapes with different jobs: a trigger sphere of about 3 m that only
  // senses, and a solid capsule for the body.
  EXPECT_TRUE(zone->isTrigger());
  EXPECT_NEAR(zone->radius(), 3.0f, 0.5f);
  const auto* body = walker.GetComponent<physics::CapsuleCollider>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->isTrigger());
  ASSERT_NE(walker.GetComponent<physics::Rigidbody>(), nullptr);
  // A kinematic body is not pushed about by forces or contacts, so the path alone decides where he
  // walks.
  EXPECT_TRUE(walker.GetComponent<physics::Rigidbody>()->isKinematic());
  const auto* follower = walker.GetComponent<nav::PathFollower>();
  ASSERT_NE(follower, nullptr);
  EXPECT_TRUE(follower->loop);
  EXPECT_FLOAT_EQ(follower->speedMps, 1.5f);

  // Out along the path and back, always on the ground.
  float furthestZ = 0.0f;
  // The path is 15 m long, which takes 10 s at 1.5 m/s. He is at the far end, z = 75, after about
  // 10 s and back at z = 60 after about 20 s, so at 24 s he is some 6 m into his second round,
  // near z = 66. That meets both limits below: past 73 at some point, and under 70 at the end.
  for (int second = 0; second < 24; ++second) {
    rig.Step(1.0f);
    const glm::vec3 at = walker.transform.position();
    EXPECT_NEAR(at.x, 50.0f, 0.1f);
    EXPECT_NEAR(at.y, ground->SurfaceHeightAt(at.x, at.z), 0.1f) << second;
    furthestZ = std::max(furthestZ, at.z);
  }
  EXPECT_GT(furthestZ, 73.0f);
  EXPECT_LT(walker.transform.position().z, 70.0f) << "the loop brings him back";
}

}  // namespace
}  // namespace trailhead::content
