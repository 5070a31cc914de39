/*
 * Prepares shipped levels, picked from each mode's list by SweepIndices, and checks the scenery
 * that comes with them. It looks for enough meshes and solids, for the same result from the same
 * inputs, and for a clear distance between each solid's foot and the road, the water and the
 * mission's places. Distances are taken on the ground plane, in x and z only.
 */
#include "content/level_scenery.h"

#include <gtest/gtest.h>

#include <string>

#include "content/level_definition.h"
#include "content/level_template.h"
#include "content/level_terrain.h"
#include "tests/content/level_fixture.h"
#include "tests/support/sweep.h"

namespace trailhead::content {
namespace {

using testing::ShippedContent;

// Every shipped level gets scenery, the same each time, and none of it stands where the
// jeep has to go or where the mission places something.
TEST(LevelScenery, ShippedLevelsAreDressedAwayFromRoadsWaterAndTheMission) {
  std::string error;
  const std::optional<LevelLists> lists = LoadLevelLists(ShippedContent, &error);
  ASSERT_TRUE(lists.has_value()) << error;
  for (const auto& names : lists->modes) {
    for (const std::size_t index : trailhead::testing::SweepIndices(names.size())) {
      const std::string& name = names[index];
      SCOPED_TRACE(name);
      const std::shared_ptr<const PreparedLevel> level = PrepareLevel(ShippedContent, name, &error);
      ASSERT_NE(level, nullptr) << error;
      const LevelScenery& scenery = level->scenery;
      EXPECT_GT(scenery.meshes.size(), 4u) << "tiles the renderer can leave out";
      EXPECT_GT(scenery.solids.size(), 20u) << "a level that looks lived in";
      // Both copies are made here with the same seed. They are compared by mesh count and by
      // vertices per mesh, not by vertex positions.
      const LevelScenery again = MakeLevelScenery(level->definition, *level->terrain, 7u);
      const LevelScenery same = MakeLevelScenery(level->definition, *level->terrain, 7u);
      // Has to stop the test on a mismatch, as the loop indexes both lists with one index.
      ASSERT_EQ(again.meshes.size(), same.meshes.size());
      for (std::size_t i = 0; i < again.meshes.size(); ++i)
        EXPECT_EQ(again.meshes[i]->vertices.size(), same.meshes[i]->vertices.size());

      const LevelDefinition& d = level->definition;
      for (const ScenerySolid& solid : scenery.solids) {
        const glm::vec2 xz(solid.footM.x, solid.footM.z);
        // The centimetre allows for rounding: 3.995 m passes, 3.98 m does not.
        EXPECT_GE(RoadEdgeDistanceM(*level->terrain, xz), 4.0f - 0.01f);
        EXPECT_FALSE(level->terrain->WaterHeightAt(xz.x, xz.y).has_value());
        for (const glm::vec2& place : {d.start.xzM, d.parking.pose.xzM, d.end.xzM})
          EXPECT_GE(glm::length(xz - place), 12.0f);
        for (const LevelBox& checkpoint : d.checkpoints)
          EXPECT_GE(glm::length(xz - checkpoint.pose.xzM), 12.0f);
      }
    }
  }
}

}  // namespace
}  // namespace trailhead::content
