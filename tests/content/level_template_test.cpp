/*
 * Turns level files into game objects and into shared prepared data, and checks both. The fixture
 * writes a level with one of everything to a temporary directory. Some tests load it through a
 * LevelRig and walk the resulting object tree by child name; others call PrepareLevel directly and
 * compare the returned pointers, where the same pointer means that the preparation was shared and
 * not repeated.
 */
#include <gtest/gtest.h>

#include <future>

#include "content/level_template.h"
#include "mission/door_anim.h"
#include "mission/item_script.h"
#include "mission/level_info.h"
#include "platform/engine/animator.h"
#include "platform/engine/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/mesh_renderer.h"
#include "tests/content/level_fixture.h"
#include "tests/support/temp_dir.h"

namespace trailhead::content {
namespace {

using nlohmann::json;
using testing::LevelRig;
using testing::SmallLevel;
using testing::WriteJson;

// The small level with one of everything a level may hold.
json FullLevel() {
  // Each key set below replaces the small level's whole entry of that name. The water and the
  // checkpoint that the layout test looks up come from the small level itself.
  json level = SmallLevel();
  level["areaTriggers"] = json::parse(R"([{"xzM": [40, 70], "content": {"kind": "arrow"}}])");
  level["pickUpZones"] = json::parse(R"([{"xzM": [30, 140], "sizeM": [8, 4, 8]}])");
  level["doors"] = json::parse(R"([{"xzM": [40, 125], "widthM": 9, "fenceM": 14}])");
  level["cargo"] = {{"kind", "Drum"}, {"count", 3}};
  return level;
}

// The child must exist, since the result is a reference to it; the name is put in the message
// because many lookups go through this one check.
engine::GameObject& Child(const engine::GameObject& parent, const std::string& name) {
  engine::Transform* found = parent.transform.Find(name);
  EXPECT_NE(found, nullptr) << name;
  return found->gameObject();
}

// Only x and z of the point count. The height is read from the level's own terrain collider, so
// callers compare an object with the ground that the physics uses.
float GroundUnder(const engine::GameObject& level, const glm::vec3& at) {
  const auto* collider = level.GetComponentInChildren<physics::TerrainCollider>(true);
  return collider->terrain()->SurfaceHeightAt(at.x, at.z);
}

// GoogleTest builds a new fixture for each test, so Full.json is written afresh and a test may
// overwrite it without affecting the next.
class LevelTemplates : public ::testing::Test {
 protected:
  LevelTemplates() { WriteJson(dir.path() / "Levels" / "Full.json", FullLevel()); }
  trailhead::testing::TempDir dir;
};

TEST_F(LevelTemplates, RootCarriesTheWholeLayout) {
  LevelRig rig(dir.path());
  engine::GameObject* level = rig.Level("Full");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->name, "Full");
  EXPECT_EQ(level->tag, "Untagged");
  EXPECT_EQ(level->transform.position(), glm::vec3(0.0f));

  const auto* info = level->GetComponent<mission::LevelInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->levelTime, 60);
  EXPECT_EQ(info->levelReward, 100);
  EXPECT_EQ(info->objective, "Drive north.");
  // Stops the test here if a reference is unset, because the lines below dereference all of them.
  ASSERT_TRUE(info->truckStartPos && info->truckEndPos && info->camEndPos && info->parkingPoint &&
              info->introPath);
  EXPECT_EQ(info->truckStartPos->name, "TruckStartPos");
  EXPECT_EQ(info->truckEndPos->name, "TruckFinalPos");
  EXPECT_EQ(info->camEndPos->name, "CamEndPos");
  EXPECT_EQ(info->parkingPoint->name, "ParkingPoint");
  EXPECT_EQ(info->parkingPoint->tag, "ParkingPoint");
  EXPECT_FALSE(info->parkingPoint->activeSelf()) << "driving switches the parking point on";
  // The carrier's path is resampled densely, so that it rides at an even pace.
  EXPECT_GT(info->introPath->transform.childCount(), 3);
  EXPECT_TRUE(info->CheckOK().empty());
  const glm::vec3 start = info->truckStartPos->transform.position();
  // The start pose floats 0.6 m above the terrain under it, the same clearance as a checkpoint's
  // respawn.
  EXPECT_NEAR(start.y - GroundUnder(*level, start), 0.6f, 0.05f);

  // A respawn stands clear of the ground and faces on along the road (north, +Z).
  const engine::GameObject& checkpoint = Child(*level, "CheckPoint 0");
  EXPECT_EQ(checkpoint.tag, "CheckPoint");
  EXPECT_TRUE(checkpoint.GetComponent<physics::BoxCollider>()->isTrigger());
  EXPECT_NEAR(
      checkpoint.transform.position().y - GroundUnder(*level, checkpoint.transform.position()),
      0.6f, 0.05f);
  EXPECT_GT(checkpoint.transform.forward().z, 0.99f);

  const engine::GameObject& water = Child(*level, "Water 0");
  const auto* plane = water.GetComponent<render::MeshRenderer>();
  ASSERT_TRUE(plane != nullptr && plane->material != nullptr);
  EXPECT_NE(plane->material->mainTexture, nullptr) << "the scene scrolls it by texture offset";
  EXPECT_TRUE(plane->material->transparent);
  const engine::GameObject& fail = Child(water, "Fail");
  EXPECT_EQ(fail.tag, "Fail");
  const auto* failBox = fail.GetComponent<physics::BoxCollider>();
  EXPECT_TRUE(failBox->isTrigger());
  // The left side is the top of the fail box: its centre plus half its height. A box 4 m high
  // centred 3 m under the surface, for example, tops out 1 m below it, so merely touching the
  // water does not end the run.
  EXPECT_LT(fail.transform.position().y + failBox->center().y + failBox->size().y * 0.5f,
            water.transform.position().y)
      << "the run ends under the surface";

  const engine::GameObject& area = Child(*level, "AreaTrigger 0");
  EXPECT_EQ(area.tag, "AreaTrigger");
  // The trigger's content is there from the start but switched off. The check for children comes
  // first because front() on an empty list is undefined.
  ASSERT_FALSE(area.children().empty());
  EXPECT_FALSE(area.children().front()->activeSelf());
  EXPECT_EQ(Child(*level, "PickPoint 0").tag, "PickPoint");

  const engine::GameObject& door = Child(*level, "Door 0");
  EXPECT_NE(door.GetComponent<mission::DoorAnim>(), nullptr);
  EXPECT_NE(door.GetComponent<engine::Animator>(), nullptr);
  // A kinematic body is not moved by forces, so the jeep cannot shove the leaf open.
  EXPECT_TRUE(Child(door, "Door").GetComponent<physics::Rigidbody>()->isKinematic());

  const std::vector<mission::ItemScript*> cargo =
      level->GetComponentsInChildren<mission::ItemScript>(true);
  ASSERT_EQ(cargo.size(), 3u);
  EXPECT_EQ(cargo[0]->kind, mission::DeliveryItem::Drum);

  // The closed gate stands on the road: routes still go through it, while its fence is in the
  // way: from one side of the fence to the other the route goes round by the gate.
  const LevelRoute route = PlanLevelRoute(*level, start, info->parkingPoint->transform.position());
  EXPECT_TRUE(route.found);
  EXPECT_NEAR(route.lengthM, 130.0f, 10.0f);
  // Straight across the fence line at z 125 these points are 20 m apart. By way of the middle of
  // the gate at (40, 125) each leg is about 15.6 m (12 m across, 10 m along), some 31 m in all, so
  // a length over 28 m shows that the route did not cut through the fence.
  const LevelRoute across = PlanLevelRoute(*level, {28.0f, 0.0f, 115.0f}, {28.0f, 0.0f, 135.0f});
  EXPECT_TRUE(across.found);
  EXPECT_GT(across.lengthM, 28.0f);
}

TEST_F(LevelTemplates, StrayMissingOrBrokenNamesLoadNothingAndSayWhy) {
  // The unnamed stream closes at the end of this statement, so the file is complete before
  // anything loads it.
  std::ofstream(dir.path() / "Levels" / "Broken.json") << "[";
  LevelRig rig(dir.path());
  // Set up before the loads so that it catches their messages.
  engine::LogCapture log;
  // Neither a name that steps up out of the directory nor one that begins with a dot yields a
  // level.
  EXPECT_EQ(engine::Resources::Load("Levels/../levels"), nullptr);
  EXPECT_EQ(engine::Resources::Load("Levels/.Full"), nullptr);
  EXPECT_EQ(engine::Resources::Load("Levels/Missing"), nullptr);
  EXPECT_TRUE(log.Contains("Missing.json: cannot be read"));
  EXPECT_EQ(engine::Resources::Load("Levels/Broken"), nullptr);
  // The text ends where the list's first element should be.
  EXPECT_TRUE(log.Contains("Broken.json: /0: is not valid JSON"));
}

TEST_F(LevelTemplates, WaterUsesTheScenesSharedMaterial) {
  LevelRig rig(dir.path());
  engine::GameObject& holder = engine::GameObject::Create("Water Materials");
  auto shared = MakeWaterMaterial();
  // The library is in the scene before the level loads, so the level can find it while its water
  // is being built. The check below compares pointers: an equal copy of the material would fail
  // it.
  holder.AddComponent<WaterMaterialLibrary>().materials.push_back(shared);
  engine::GameObject* level = rig.Level("Full");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(Child(*level, "Water 0").GetComponent<render::MeshRenderer>()->material, shared);
}

TEST_F(LevelTemplates, PreparationIsSharedAcrossThreadsUntilTheFileChanges) {
  // The async policy forces a real second thread. Waiting for its result before the next call
  // makes the comparison one between a finished preparation and a later request from this thread.
  std::future<std::shared_ptr<const PreparedLevel>> worker =
      std::async(std::launch::async, [&] { return PrepareLevel(dir.path(), "Full"); });
  const std::shared_ptr<const PreparedLevel> ahead = worker.get();
  ASSERT_NE(ahead, nullptr);
  ASSERT_NE(ahead->terrain, nullptr);
  EXPECT_EQ(ahead->waterHeightsM.size(), 1u);
  EXPECT_EQ(PrepareLevel(dir.path(), "Full"), ahead);

  const std::filesystem::path file = dir.path() / "Levels" / "Full.json";
  WriteJson(file, SmallLevel());
  // A rewrite right after the first one could land on the same timestamp on a coarse file system;
  // moving it 2 s ahead makes the change visible for certain.
  std::filesystem::last_write_time(
      file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
  const std::shared_ptr<const PreparedLevel> again = PrepareLevel(dir.path(), "Full");
  ASSERT_NE(again, nullptr);
  // Holding on to ahead keeps its address in use, so a different pointer really means a new
  // preparation.
  EXPECT_NE(again, ahead);
  // The small level has no cargo, so this shows that the new file's content was read.
  EXPECT_FALSE(again->definition.cargo.has_value());
}

// A run with nothing to draw prepares the level without its ground and backdrop meshes, yet
// with the same terrain, tiles and pieces; a run that draws never gets that copy from the cache.
TEST_F(LevelTemplates, AGroundlessPreparationKeepsTheTerrainAndIsNeverSharedWithADrawingOne) {
  // The last argument asks for a preparation without ground meshes; the null before it means that
  // no error text is wanted.
  const std::shared_ptr<const PreparedLevel> bare =
      PrepareLevel(dir.path(), "Full", nullptr, false);
  ASSERT_NE(bare, nullptr);
  ASSERT_NE(bare->terrain, nullptr);
  EXPECT_EQ(bare->waterHeightsM.size(), 1u);
  EXPECT_TRUE(bare->distantGround.empty());
  // Without this the loop over the tiles could pass by having nothing to check.
  EXPECT_FALSE(bare->ground.empty());
  for (const auto& tile : bare->ground) EXPECT_TRUE(tile->vertices.empty());
  for (const auto& piece : bare->backdrop) EXPECT_TRUE(piece->vertices.empty());
  // A second groundless request gets the same object, so this kind of preparation is cached as
  // well.
  EXPECT_EQ(PrepareLevel(dir.path(), "Full", nullptr, false), bare);

  const std::shared_ptr<const PreparedLevel> full = PrepareLevel(dir.path(), "Full");
  ASSERT_NE(full, nullptr);
  EXPECT_NE(full, bare);
  // The tile lists have to match in length: leaving out the ground empties the tiles but does not
  // drop any.
  ASSERT_EQ(full->ground.size(), bare->ground.size());
  // The full copy has one distant tile for each near one, where the groundless copy has none at
  // all.
  EXPECT_EQ(full->distantGround.size(), full->ground.size());
  for (const auto& tile : full->ground) EXPECT_FALSE(tile->vertices.empty());
  ASSERT_EQ(full->backdrop.size(), bare->backdrop.size());
  for (const auto& piece : full->backdrop) EXPECT_FALSE(piece->vertices.empty());
  // Once a full copy exists, a groundless caller may share it.
  EXPECT_EQ(PrepareLevel(dir.path(), "Full", nullptr, false), full);
}

}  // namespace
}  // namespace trailhead::content
