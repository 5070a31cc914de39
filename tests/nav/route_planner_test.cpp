#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/nav/route_planner.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"

namespace trailhead::testing {
namespace {

using nav::RoutePlanner;

// True when every sample along the corners keeps off the rectangle (grown by `margin`).
bool AvoidsRect(const std::vector<glm::vec3>& corners, glm::vec2 min, glm::vec2 max, float margin) {
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    for (int s = 0; s <= 50; ++s) {
      const glm::vec3 p = glm::mix(corners[i], corners[i + 1], static_cast<float>(s) / 50.0f);
      if (p.x > min.x - margin && p.x < max.x + margin && p.z > min.y - margin &&
          p.z < max.y + margin)
        return false;
    }
  }
  return true;
}

TEST(RoutePlanner, GoesAroundAWallWithFewCorners) {
  RoutePlanner planner;
  planner.BuildGrid({0.0f, 0.0f}, 50, 50, 1.0f, 0.0f, 1.0f);
  // A wall across the middle with a gap at the top.
  planner.Block({24.0f, 0.0f}, {26.0f, 40.0f});
  std::vector<glm::vec3> corners;
  ASSERT_TRUE(planner.FindPath({10.0f, 5.0f, 10.0f}, {40.0f, 0.0f, 10.0f}, &corners));
  ASSERT_GE(corners.size(), 3u) << "it must turn";
  EXPECT_LE(corners.size(), 5u) << "pulled tight, not cell by cell";
  EXPECT_EQ(corners.front(), glm::vec3(10.0f, 0.0f, 10.0f)) << "starts on the ground below";
  EXPECT_EQ(corners.back(), glm::vec3(40.0f, 0.0f, 10.0f));
  EXPECT_TRUE(AvoidsRect(corners, {24.0f, 0.0f}, {26.0f, 40.0f}, 0.5f));
  float length = 0.0f;
  for (std::size_t i = 0; i + 1 < corners.size(); ++i)
    length += glm::length(corners[i + 1] - corners[i]);
  EXPECT_LT(length, 2.0f * std::hypot(15.0f, 31.0f) * 1.1f) << "close to the shortest way";

  // The destination moves: the same grid answers again.
  ASSERT_TRUE(planner.FindPath({10.0f, 0.0f, 10.0f}, {40.0f, 0.0f, 20.0f}, &corners));
  EXPECT_EQ(corners.back(), glm::vec3(40.0f, 0.0f, 20.0f));
}

TEST(RoutePlanner, ReportsNoPathToAnEnclosedTarget) {
  RoutePlanner planner;
  planner.BuildGrid({0.0f, 0.0f}, 40, 40, 1.0f);
  planner.Block({20.0f, 20.0f}, {30.0f, 21.0f});
  planner.Block({20.0f, 29.0f}, {30.0f, 30.0f});
  planner.Block({20.0f, 20.0f}, {21.0f, 30.0f});
  planner.Block({29.0f, 20.0f}, {30.0f, 30.0f});
  std::vector<glm::vec3> corners{{1, 2, 3}};
  EXPECT_FALSE(planner.FindPath({5.0f, 0.0f, 5.0f}, {25.0f, 0.0f, 25.0f}, &corners));
  EXPECT_TRUE(corners.empty());
  EXPECT_FALSE(planner.HasPath({5.0f, 0.0f, 5.0f}, {25.0f, 0.0f, 25.0f}));
  EXPECT_TRUE(planner.HasPath({5.0f, 0.0f, 5.0f}, {35.0f, 0.0f, 35.0f}));
  EXPECT_FALSE(planner.HasPath({5.0f, 0.0f, 5.0f}, {95.0f, 0.0f, 5.0f})) << "off the grid";
}

TEST(RoutePlanner, NonFiniteOrFarCoordinatesHaveNoRouteAndBlockNothing) {
  RoutePlanner planner;
  planner.BuildGrid({0.0f, 0.0f}, 20, 20, 1.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const glm::vec3 good{5.0f, 0.0f, 5.0f};
  for (const glm::vec3& bad : {glm::vec3(nan, 0.0f, 5.0f), glm::vec3(5.0f, 0.0f, -inf),
                               glm::vec3(inf, 0.0f, inf), glm::vec3(1e30f, 0.0f, -1e30f)}) {
    std::vector<glm::vec3> corners{{1, 2, 3}};
    EXPECT_FALSE(planner.FindPath(good, bad, &corners));
    EXPECT_FALSE(planner.FindPath(bad, good, &corners));
    EXPECT_TRUE(corners.empty());
  }
  planner.Block({nan, 0.0f}, {20.0f, 20.0f});
  planner.Block({-inf, -inf}, {inf, inf});
  EXPECT_TRUE(planner.HasPath(good, {15.0f, 0.0f, 15.0f}));
  // Far but finite corners are clamped to the grid.
  planner.Block({-1e30f, 9.0f}, {1e30f, 11.0f});
  EXPECT_FALSE(planner.HasPath(good, {15.0f, 0.0f, 15.0f}));
}

TEST(RoutePlanner, TerrainWaterSlopesAndStaticCollidersBlock) {
  physics::PhysicsWorld world;
  engine::Engine engine;
  engine.AddSystem(&world);
  engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
  engine.LoadSceneNow("Test");
  auto terrain =
      std::make_shared<physics::TerrainData>(physics::TerrainData::Flat(65, 128.0f, 0.0f));
  // A steep ridge along x = 40..44 for z < 100, a lake over x = 70..80 for z < 100, and a
  // crate in the way between them.
  for (int z = 0; z < 50; ++z)
    for (int x = 20; x <= 22; ++x) terrain->heights[static_cast<std::size_t>(z * 65 + x)] = 6.0f;
  terrain->AddWater({{70.0f, 0.0f}, {80.0f, 100.0f}, 1.0f});
  engine::GameObject& crate = engine.CreateObject("Crate");
  crate.transform.SetPosition({58.0f, 1.0f, 10.0f});
  crate.AddComponent<physics::BoxCollider>().SetSize({6.0f, 2.0f, 6.0f});
  engine::GameObject& level = engine.CreateObject("Level");
  level.AddComponent<physics::TerrainCollider>().SetTerrain(terrain);
  level.AddComponent<nav::NavSurface>().settings.agentRadiusM = 1.0f;

  engine::GameObject& car = engine.CreateObject("Car");
  car.transform.SetPosition({10.0f, 0.0f, 10.0f});
  auto& agent = car.AddComponent<nav::NavAgent>();
  agent.SetDestination({120.0f, 0.0f, 10.0f});
  const std::vector<glm::vec3>& corners = agent.corners();
  ASSERT_TRUE(agent.hasPath());
  EXPECT_TRUE(AvoidsRect(corners, {36.0f, 0.0f}, {48.0f, 98.0f}, 0.0f)) << "over the ridge";
  EXPECT_TRUE(AvoidsRect(corners, {70.0f, 0.0f}, {80.0f, 100.0f}, 0.5f)) << "through the lake";
  EXPECT_TRUE(AvoidsRect(corners, {55.0f, 7.0f}, {61.0f, 13.0f}, 0.5f)) << "through the crate";
  float highest = 0.0f;
  for (const glm::vec3& c : corners) highest = std::max(highest, c.z);
  EXPECT_GT(highest, 99.0f) << "round the far end of both";
}

// How far the route strays from the segment a→b while it is over the rectangle.
float FarthestOverRect(const std::vector<glm::vec3>& corners, glm::vec2 min, glm::vec2 max,
                       glm::vec2 a, glm::vec2 b) {
  float farthest = 0.0f;
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    for (int s = 0; s <= 100; ++s) {
      const glm::vec3 p = glm::mix(corners[i], corners[i + 1], static_cast<float>(s) / 100.0f);
      if (p.x < min.x || p.x > max.x || p.z < min.y || p.z > max.y) continue;
      const glm::vec2 ab = b - a;
      const float t =
          glm::clamp(glm::dot(glm::vec2(p.x, p.z) - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
      farthest = std::max(farthest, glm::length(glm::vec2(p.x, p.z) - (a + ab * t)));
    }
  }
  return farthest;
}

TEST(RoutePlanner, CrossesWaterOnlyOnADeckAndKeepsToItsMiddle) {
  // A river right across the ground; the far bank is reached only over a deck, straight or at
  // an angle to the grid, wide or as narrow as a bridge gets.
  physics::TerrainData terrain = physics::TerrainData::Flat(65, 128.0f, 0.0f);
  const glm::vec2 riverMin(0.0f, 50.0f);
  const glm::vec2 riverMax(128.0f, 70.0f);
  terrain.AddWater({riverMin, riverMax, 1.0f});
  const glm::vec3 from(20.0f, 0.0f, 10.0f);
  const glm::vec3 to(100.0f, 0.0f, 120.0f);
  {
    RoutePlanner planner;
    planner.Build(terrain, {});
    EXPECT_FALSE(planner.HasPath(from, to)) << "open water blocks";
  }
  struct Case {
    glm::vec2 a;
    glm::vec2 b;
    float widthM;
  };
  for (const Case c :
       {Case{{64.0f, 44.0f}, {64.0f, 76.0f}, 6.0f}, Case{{45.0f, 40.0f}, {75.0f, 80.0f}, 6.0f},
        Case{{50.0f, 42.0f}, {70.0f, 78.0f}, 4.0f}, Case{{40.0f, 45.0f}, {80.0f, 75.0f}, 12.0f}}) {
    SCOPED_TRACE(c.widthM);
    nav::RoutePlannerSettings settings;
    settings.decks.push_back({c.a, c.b, c.widthM});
    RoutePlanner planner;
    planner.Build(terrain, settings);
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(planner.FindPath(from, to, &corners));
    // Over the water the route keeps to the middle of the deck, clear of the rails.
    EXPECT_LE(FarthestOverRect(corners, riverMin, riverMax, c.a, c.b), c.widthM / 3.0f);
    // The water beside the deck stays blocked, however the deck runs across the grid.
    EXPECT_FALSE(planner.IsWalkable(10, 30)) << "open water far from the deck";
    const glm::vec2 beside = 0.5f * (c.a + c.b) + glm::vec2(c.widthM + 4.0f, 0.0f);
    EXPECT_FALSE(
        planner.IsWalkable(static_cast<int>(beside.x / 2.0f), static_cast<int>(beside.y / 2.0f)))
        << "water just beside the deck";
  }
}

TEST(RoutePlanner, GoesRoundDearGroundUnlessItSavesThatMuch) {
  // A patch of dear ground on the straight line: a route goes round a small one, and crosses
  // one too wide to go round for its cost.
  physics::TerrainData terrain = physics::TerrainData::Flat(65, 128.0f, 0.0f);
  const glm::vec3 from(10.0f, 0.0f, 64.0f);
  const glm::vec3 to(118.0f, 0.0f, 64.0f);
  struct Case {
    float radiusM;
    float cost;
    bool round;
  };
  for (const Case c :
       {Case{10.0f, 3.0f, true}, Case{10.0f, 1.0f, false}, Case{60.0f, 1.2f, false}}) {
    SCOPED_TRACE(c.radiusM);
    nav::RoutePlannerSettings settings;
    settings.costAreas.push_back({{64.0f, 64.0f}, c.radiusM, c.cost});
    RoutePlanner planner;
    planner.Build(terrain, settings);
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(planner.FindPath(from, to, &corners));
    const bool through = !AvoidsRect(corners, {60.0f, 60.0f}, {68.0f, 68.0f}, 0.0f);
    EXPECT_EQ(through, !c.round);
  }
}

TEST(RoutePlanner, KeepsToTheRoadUnlessLeavingItSavesMoreThanItCosts) {
  // A road round three sides of a square: 290 m by road against 100 m straight across.
  physics::TerrainData terrain = physics::TerrainData::Flat(65, 128.0f, 0.0f);
  physics::TerrainRoad road;
  road.points = {{10.0f, 10.0f}, {10.0f, 100.0f}, {110.0f, 100.0f}, {110.0f, 10.0f}};
  road.widthM = 8.0f;
  terrain.AddRoad(road);
  struct Case {
    float offRoadCost;
    bool byRoad;
  };
  for (const Case c : {Case{1.0f, false}, Case{2.0f, false}, Case{4.0f, true}}) {
    nav::RoutePlannerSettings settings;
    settings.offRoadCost = c.offRoadCost;
    RoutePlanner planner;
    planner.Build(terrain, settings);
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(planner.FindPath({10.0f, 0.0f, 10.0f}, {110.0f, 0.0f, 10.0f}, &corners));
    float farthest = 0.0f;
    float offRoad = 0.0f;
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
      for (int k = 0; k <= 20; ++k) {
        const glm::vec3 p = glm::mix(corners[i], corners[i + 1], static_cast<float>(k) / 20.0f);
        farthest = std::max(farthest, p.z);
        offRoad = std::max(offRoad, terrain.DistanceToRoad(p.x, p.z) - road.widthM * 0.5f);
      }
    }
    if (c.byRoad) {
      EXPECT_GT(farthest, 95.0f) << c.offRoadCost;
      // Pulled tight only where that keeps it on the road: within a cell of its edge.
      EXPECT_LT(offRoad, 2.5f) << c.offRoadCost;
    } else {
      EXPECT_LT(farthest, 20.0f) << c.offRoadCost;
      EXPECT_LE(corners.size(), 3u) << c.offRoadCost;
    }
  }
}

}  // namespace
}  // namespace trailhead::testing
