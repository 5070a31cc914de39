/*
 * Checks the terrain data by itself and then as a collider in the physics world. Generated hills
 * must be repeatable and bounded, a hand-made slope gives heights and normals that can be worked
 * out on paper, and roads, pads and water must change just what they cover. The last case casts
 * rays at the collider and compares the hits with the heights the data reports.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "tests/physics/physics_fixture.h"

namespace trailhead::testing {
namespace {

using physics::TerrainData;
using physics::TerrainSettings;

// 129 vertices a side make 128 cells of 2 m. The grid spans x from -40 to 216 and z from 25 to
// 281, so a lookup that forgets the corner offset gives a wrong height.
TerrainSettings Hills(std::uint32_t seed) {
  TerrainSettings settings;
  settings.seed = seed;
  settings.resolution = 129;
  settings.sizeM = 256.0f;
  settings.amplitudeM = 12.0f;
  settings.cornerXZ = glm::vec2(-40.0f, 25.0f);
  return settings;
}

TEST(Terrain, SameSettingsGiveTheSameHeightsBitForBit) {
  const TerrainData a = TerrainData::Generate(Hills(7));
  const TerrainData b = TerrainData::Generate(Hills(7));
  ASSERT_EQ(a.heights.size(), 129u * 129u);
  // Comparing bytes is stricter than comparing floats: even 0 and -0 would count as different.
  EXPECT_EQ(std::memcmp(a.heights.data(), b.heights.data(), a.heights.size() * sizeof(float)), 0);
  const TerrainData other = TerrainData::Generate(Hills(8));
  EXPECT_NE(std::memcmp(a.heights.data(), other.heights.data(), a.heights.size() * sizeof(float)),
            0);
  EXPECT_GT(a.maxHeight() - a.minHeight(), 6.0f) << "hills, not a plain";
  EXPECT_LE(a.maxHeight(), 12.0f);
  EXPECT_GE(a.minHeight(), -12.0f);
}

TEST(Terrain, HeightAndNormalFollowTheGrid) {
  // Eleven vertices over 10 m give cells of 1 m; x runs from 5 to 15 and z from -5 to 5.
  TerrainData plane = TerrainData::Flat(11, 10.0f, 0.0f, {5.0f, -5.0f});
  // A plane rising 0.5 m per metre along x.
  for (int z = 0; z < 11; ++z)
    for (int x = 0; x < 11; ++x) plane.heights[static_cast<std::size_t>(z * 11 + x)] = 0.5f * x;
  EXPECT_FLOAT_EQ(plane.HeightAt(5.0f, -5.0f), 0.0f);
  // x = 8.25 is 3.25 m from the corner, between columns 3 and 4.
  EXPECT_FLOAT_EQ(plane.HeightAt(8.25f, 0.0f), 0.5f * 3.25f) << "bilinear between vertices";
  // x = 100 falls back to the last column, 10, whose height is 0.5 x 10 = 5.
  EXPECT_FLOAT_EQ(plane.HeightAt(100.0f, 0.0f), 5.0f) << "clamped to the edge";
  const glm::vec3 n = plane.NormalAt(7.0f, 1.0f);
  // The slope y = 0.5x has the normal (-0.5, 1, 0) divided by its length sqrt(1.25), and its angle
  // is atan(0.5) = 26.565 degrees.
  EXPECT_NEAR(n.x, -0.5f / std::sqrt(1.25f), 1e-5f);
  EXPECT_NEAR(n.y, 1.0f / std::sqrt(1.25f), 1e-5f);
  EXPECT_NEAR(plane.SlopeDegAt(7.0f, 1.0f), 26.565f, 0.01f);
  // Column 2, row 3: x = 5 + 2, height 0.5 x 2, z = -5 + 3.
  EXPECT_EQ(plane.VertexPosition(2, 3), glm::vec3(7.0f, 1.0f, -2.0f));
  // A NaN or infinite point has no height, and never becomes a grid index.
  for (const float bad :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity()}) {
    EXPECT_TRUE(std::isnan(plane.HeightAt(bad, 0.0f)));
    EXPECT_TRUE(std::isnan(plane.SurfaceHeightAt(0.0f, bad)));
    // Unlike the heights, the normal has a usable fallback for such a point: straight up.
    EXPECT_EQ(plane.NormalAt(bad, bad), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(plane.WaterHeightAt(bad, 0.0f).has_value());
  }
  EXPECT_FLOAT_EQ(plane.HeightAt(1e30f, 0.0f), 5.0f) << "far but finite: clamped";
}

TEST(Terrain, RoadIsFlatAcrossAndSitsBelowItsBanks) {
  TerrainData terrain = TerrainData::Generate(Hills(3));
  // Copied before the road is added, so that untouched ground can be compared with it.
  const TerrainData natural = terrain;
  physics::TerrainRoad road;
  road.points = {{0.0f, 60.0f}, {60.0f, 100.0f}, {150.0f, 120.0f}};
  road.widthM = 8.0f;
  road.blendM = 6.0f;
  road.sinkM = 0.3f;
  terrain.AddRoad(road);
  // Across the middle of the second segment: flat within the width.
  const glm::vec2 mid(105.0f, 110.0f);
  // The segment runs along (90, 20), so (-20, 90) is at right angles to it. The midpoint above is
  // halfway between (60, 100) and (150, 120).
  const glm::vec2 across = glm::normalize(glm::vec2(-20.0f, 90.0f));
  const float centre = terrain.HeightAt(mid.x, mid.y);
  // The offsets stay inside the half width of 4 m.
  for (float offset : {-3.0f, -1.5f, 1.5f, 3.0f}) {
    const glm::vec2 p = mid + across * offset;
    EXPECT_NEAR(terrain.HeightAt(p.x, p.y), centre, 0.12f) << "offset " << offset;
  }
  // Half the width plus the blend ends 10 m from the centre line. At 20 m no neighbouring 2 m cell
  // is affected either, so the heights must be exactly equal.
  const glm::vec2 bank = mid + across * 20.0f;
  EXPECT_EQ(terrain.HeightAt(bank.x, bank.y), natural.HeightAt(bank.x, bank.y))
      << "untouched beyond the blend";
  EXPECT_EQ(terrain.roads.size(), 1u);
  EXPECT_LT(terrain.DistanceToRoad(mid.x, mid.y), 0.5f);

  // Along a level stretch the road is its own ground line sunk by sinkM.
  TerrainData level = TerrainData::Flat(65, 64.0f, 2.0f);
  level.AddRoad({{{0.0f, 32.0f}, {64.0f, 32.0f}}, 6.0f, 4.0f, 0.3f, 20.0f});
  EXPECT_NEAR(level.HeightAt(30.0f, 32.0f), 1.7f, 1e-4f);
  // z = 40 is 8 m from the centre line, past the 3 + 4 = 7 m that the road and its blend reach, so
  // the ground keeps its height of 2.
  EXPECT_NEAR(level.HeightAt(30.0f, 40.0f), 2.0f, 1e-4f);
}

TEST(Terrain, PadsFlattenToTheirHeightAndWaterIsRecorded) {
  TerrainData terrain = TerrainData::Generate(Hills(5));
  terrain.AddPad({{20.0f, 90.0f}, 8.0f, 5.0f, 3.5f});
  // The centre and two points up to about 4.5 m from it, all on the level part.
  for (const glm::vec2& p :
       {glm::vec2(20.0f, 90.0f), glm::vec2(23.0f, 92.0f), glm::vec2(16.0f, 88.0f)})
    EXPECT_NEAR(terrain.HeightAt(p.x, p.y), 3.5f, 1e-4f);
  terrain.AddWater({{0.0f, 0.0f}, {50.0f, 50.0f}, 100.0f});
  EXPECT_EQ(terrain.WaterHeightAt(10.0f, 40.0f), 100.0f);
  // x = 60 lies outside the water's 0 to 50 range, which gives an empty result and not a height of
  // zero.
  EXPECT_FALSE(terrain.WaterHeightAt(60.0f, 40.0f).has_value());
}

using TerrainPhysics = PhysicsTest;

TEST_F(TerrainPhysics, RaycastHitsTheTerrainAtItsHeight) {
  auto terrain = std::make_shared<TerrainData>(TerrainData::Generate(Hills(11)));
  // The road is carved before the collider receives the terrain, so the rays and the height
  // lookups describe the same surface.
  terrain->AddRoad({{{-30.0f, 40.0f}, {150.0f, 200.0f}}, 8.0f, 6.0f, 0.3f, 40.0f});
  engine::GameObject& ground = Make("Terrain", {0.0f, 0.0f, 0.0f});
  ground.AddComponent<physics::TerrainCollider>().SetTerrain(terrain);
  // The first and last points lie 1 and 2 m inside opposite corners of the grid, where an offset
  // or a swapped axis would show.
  for (const glm::vec2& p :
       {glm::vec2(-39.0f, 26.0f), glm::vec2(0.3f, 77.7f), glm::vec2(100.0f, 150.0f),
        glm::vec2(60.0f, 100.0f), glm::vec2(214.0f, 279.0f)}) {
    physics::RaycastHit hit;
    ASSERT_TRUE(world.Raycast({p.x, 100.0f, p.y}, {0.0f, -1.0f, 0.0f}, 300.0f, &hit))
        << p.x << "," << p.y;
    // This lookup follows the collider's triangles, hence the tight tolerance.
    EXPECT_NEAR(hit.point.y, terrain->SurfaceHeightAt(p.x, p.y), 1e-3f) << p.x << "," << p.y;
    // The smooth (bilinear) height differs from the triangles by centimetres at most.
    EXPECT_NEAR(hit.point.y, terrain->HeightAt(p.x, p.y), 0.1f) << p.x << "," << p.y;
    EXPECT_GT(hit.normal.y, 0.5f);
    EXPECT_TRUE(hit.collider->isTerrain());
  }
  physics::RaycastHit hit;
  // The point is 5 m outside the grid on both axes. HeightAt clamps to the edge out there, but the
  // collider ends.
  EXPECT_FALSE(world.Raycast({-45.0f, 100.0f, 20.0f}, {0.0f, -1.0f, 0.0f}, 300.0f, &hit))
      << "nothing outside the grid";
}

}  // namespace
}  // namespace trailhead::testing
