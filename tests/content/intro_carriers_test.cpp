/*
 * Builds the intro group for each of three environments in a fresh engine and plays it to the end.
 * The test first checks the hidden group as built: its name, the childless ship and the waypoint
 * path it starts on. It then activates the group and counts frames until the ship reports that it
 * has stopped, which must happen near the last waypoint.
 */
#include <gtest/gtest.h>

#include "content/intro_carriers.h"
#include "platform/engine/engine.h"
#include "world/ai_ship.h"

namespace trailhead::content {
namespace {

// Sums the straight legs between neighbouring children, so child order is the path's order; fewer
// than two children give zero.
float PathLength(const engine::Transform& path) {
  float length = 0.0f;
  for (int i = 1; i < path.childCount(); ++i)
    length += glm::distance(path.GetChild(i - 1)->position(), path.GetChild(i)->position());
  return length;
}

// Each set-up stays hidden until the mission shows it, leaves its carrier childless for the
// vehicle to ride as its only child, and rides its own path in a cutscene's time.
TEST(IntroSetups, EachRidesItsOwnPathInSixToNineSeconds) {
  const struct {
    render::Environment mode;
    const char* name;
  } setups[] = {{render::Environment::Jungle, "StartScens"},
                {render::Environment::Desert, "StartScens2"},
                {render::Environment::Snow, "StartScens3"}};
  for (const auto& setup : setups) {
    SCOPED_TRACE(setup.name);
    engine::Engine engine;
    engine::GameObject* group = nullptr;
    // The builder runs as the scene loads and hands the group out through the captured reference,
    // so `group` stays null until then.
    engine.RegisterScene("Intro",
                         {[&](engine::Scene&) { group = &BuildIntroSetup(setup.mode); }, {}});
    engine.LoadSceneNow("Intro");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name, setup.name);
    EXPECT_FALSE(group->activeSelf());

    auto* ship = group->GetComponentInChildren<world::AIShip>(true);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->transform().childCount(), 0);
    ASSERT_TRUE(ship->defaultWaypoints);
    const engine::Transform& path = ship->defaultWaypoints->transform;
    EXPECT_EQ(path.gameObject().name, "Waypoints");
    EXPECT_EQ(path.parent(), &group->transform);
    const float length = PathLength(path);
    EXPECT_GE(length, 60.0f);
    EXPECT_LE(length, 120.0f);
    EXPECT_LT(glm::distance(ship->transform().position(), path.GetChild(0)->position()), 1e-3f);

    group->SetActive(true);
    int frames = 0;
    // The cap of 1200 frames is 20 s at 60 frames a second. A ship that never stops leaves the
    // loop there and fails the 540-frame limit below instead of hanging the test.
    while (!ship->stoptirees && frames < 1200) {
      engine.Frame(1.0 / 60.0);
      ++frames;
    }
    EXPECT_GE(frames, 6 * 60);
    EXPECT_LE(frames, 9 * 60);
    EXPECT_LT(glm::distance(ship->transform().position(),
                            path.GetChild(path.childCount() - 1)->position()),
              world::AIShip::ReachDistanceM);
  }
}

}  // namespace
}  // namespace trailhead::content
