/*
 * Runs a `PathFollower` in a small engine for set stretches of time and compares its position and
 * heading with distance = speed * time. The tests cover a path with an end, pausing in mid-leg and
 * looping back to the start. Waypoints and speed are set before the first `Seconds` call, which is
 * what moves the walker.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/nav/path_follower.h"
#include "tests/engine/engine_fixture.h"

namespace trailhead::testing {
namespace {

using engine::GameObject;

using Walker = EngineTest;

TEST_F(Walker, WalksThePathAtItsSpeedFacingAhead) {
  auto& walker = engine.CreateObject("Walker").AddComponent<nav::PathFollower>();
  walker.waypoints = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  walker.speedMps = 4.0f;
  walker.loop = false;
  int ends = 0;
  walker.onPathEnd.AddListener([&] { ++ends; });
  // Two seconds at 4 m/s are 8 m of the first 10 m leg; a third second makes 12 m, which is 2 m
  // past the corner.
  Seconds(2.0);
  EXPECT_NEAR(walker.transform().position().x, 8.0f, 0.1f);
  EXPECT_NEAR(walker.transform().forward().x, 1.0f, 1e-4f);
  Seconds(1.0);
  EXPECT_NEAR(walker.transform().position().z, 2.0f, 0.1f) << "round the corner";
  EXPECT_NEAR(walker.transform().forward().z, 1.0f, 1e-4f);
  // This would be 24 m on a 20 m path, so the walker must stop exactly on the last waypoint and
  // report the end once.
  Seconds(3.0);
  EXPECT_EQ(walker.transform().position(), glm::vec3(10, 0, 10));
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(walker.isMoving());
}

TEST_F(Walker, PauseHoldsItUntilResumeAndItGoesOnFromThere) {
  auto& walker = engine.CreateObject("Walker").AddComponent<nav::PathFollower>();
  walker.waypoints = {{0, 0, 0}, {20, 0, 0}};
  walker.speedMps = 2.0f;
  // About 3 m into a 20 m leg, so no waypoint is reached and the pause alone accounts for the
  // standstill.
  Seconds(1.5);
  walker.Pause();
  const glm::vec3 stopped = walker.transform().position();
  EXPECT_TRUE(walker.isPaused());
  Seconds(30.0);
  EXPECT_EQ(walker.transform().position(), stopped) << "no time limit";
  walker.Resume();
  Seconds(1.0);
  EXPECT_NEAR(walker.transform().position().x, stopped.x + 2.0f, 0.05f);

  walker.Pause(0.5f);
  Seconds(1.0);
  EXPECT_FALSE(walker.isPaused()) << "a timed pause ends by itself";
}

TEST_F(Walker, LoopsBackToTheFirstWaypoint) {
  GameObject& a = engine.CreateObject("A");
  GameObject& b = engine.CreateObject("B");
  b.transform.SetPosition({0, 0, 6});
  auto& walker = engine.CreateObject("Walker").AddComponent<nav::PathFollower>();
  // Waypoints can also be given as objects, whose positions are used; `loop` keeps its default
  // here.
  walker.waypointObjects = {&a, &b};
  walker.speedMps = 3.0f;
  Seconds(3.0);
  EXPECT_NEAR(walker.transform().position().z, 3.0f, 0.1f) << "6 m out and 3 m back";
  EXPECT_NEAR(walker.transform().forward().z, -1.0f, 1e-4f);
}

}  // namespace
}  // namespace trailhead::testing
