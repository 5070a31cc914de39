/*
 * Follows a carrier that brings the player's jeep into a level: it rides a path with the jeep on
 * board, drops it near the last point, and hands over to the level start behind a black screen.
 * MakeCarrier prepares a hidden group, and activating that group sets the ride going. The first
 * test checks the hand-over frame by frame; the second checks which of three paths is chosen.
 * Panels record the frame numbers at which they were shown or hidden, so timing can be compared
 * exactly.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "world/ai_ship.h"
#include "world_fixture.h"

namespace trailhead::testing {
namespace {

class AIShipTest : public WorldTest {
 protected:
  // An intro group, hidden as authored, holding the carrier at `at` and its path.
  world::AIShip& MakeCarrier(const std::vector<glm::vec3>& path, const glm::vec3& at) {
    // The group stays inactive while it is filled, so the path and speeds are in place before the
    // carrier wakes.
    group = &engine.CreateObject("StartScens");
    group->SetActive(false);
    engine::GameObject& carrier = engine.CreateObject("Carrier", group);
    carrier.transform.SetPosition(at);
    auto& ship = carrier.AddComponent<world::AIShip>();
    ship.speed = 4.0f;
    ship.rotSpeed = 2.0f;
    // An empty path leaves `waypoints` unset, which is how a test asks for one of the fallback
    // paths.
    if (!path.empty()) ship.waypoints = &Path("Waypoints", path, group);
    manager->StartScens = group;
    return ship;
  }

  engine::GameObject* group = nullptr;
};

// Compares each axis on its own, so the tolerance is per component and not a distance.
bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
  return glm::all(glm::epsilonEqual(a, b, tolerance));
}

TEST_F(AIShipTest, RidesThePathThenHandsTheVehicleToTheLevelStartBehindTheCover) {
  const std::vector<glm::vec3> path = {{0, 0, 12}, {10, 0, 22}, {22, 0, 22}};
  world::AIShip& ship = MakeCarrier(path, {0.0f, 0.0f, 0.0f});
  group->SetActive(true);
  ASSERT_EQ(jeep->parent(), &ship.gameObject());
  EXPECT_TRUE(Near(jeep->transform.localPosition(), {0.0f, 1.2f, 0.0f}));

  // The level start begins in the very frame the carrier comes within 1.0 of the last point.
  int arrivalFrame = 0;
  // The path is about 38 units long. At a steady 4 units a second and 16 frames a second that is
  // some 153 frames, so 400 leaves ample room.
  for (int i = 0; i < 400 && arrivalFrame == 0; ++i) {
    Frames(1);
    const bool arrived = glm::distance(ship.transform().position(), path.back()) < 1.0f;
    // Checked in each frame, so a cover shown one frame early or late fails here.
    ASSERT_EQ(blackScreen->shown.size(), arrived ? 1u : 0u) << "frame " << i;
    if (arrived) arrivalFrame = engine::Time::frameCount();
  }
  ASSERT_NE(arrivalFrame, 0) << "the carrier never reached the end of its path";
  EXPECT_EQ(blackScreen->shown.front(), arrivalFrame);
  EXPECT_TRUE(ship.stoptirees);
  EXPECT_EQ(ship.counter, 0);
  EXPECT_EQ(engine.routines().runningCount(), 1u);
  const glm::vec3 parked = ship.transform().position();

  // Detached where it stood, kinematic for half a second.
  EXPECT_EQ(jeep->parent(), nullptr);
  const glm::vec3 dropped = jeep->transform.position();
  // Seven frames are one short of the half second, so the jeep must still hang where it was
  // dropped.
  Frames(7);
  EXPECT_TRUE(JeepBody().isKinematic());
  EXPECT_TRUE(Near(jeep->transform.position(), dropped));

  // The eighth frame completes the half second: the jeep moves to the start pose and physics takes
  // it over, with no speed left from the ride.
  Frames(1);
  const engine::Transform& start = level->truckStartPos->transform;
  EXPECT_TRUE(Near(jeep->transform.position(), start.position()));
  // A quaternion and its negative are the same rotation, so only the size of the dot product
  // counts.
  EXPECT_NEAR(glm::abs(glm::dot(jeep->transform.rotation(), start.rotation())), 1.0f, 1e-4f);
  EXPECT_FALSE(JeepBody().isKinematic());
  EXPECT_TRUE(Near(JeepBody().velocity(), glm::vec3(0.0f)));
  EXPECT_TRUE(blackScreen->hidden.empty());
  EXPECT_TRUE(objectivePanel->shown.empty());

  // A second after the arrival the cover lifts and the objective shows, once.
  Frames(7);
  EXPECT_TRUE(blackScreen->hidden.empty());
  // Eight frames to the move and eight more make the 16 frames, one second, after arrival.
  Frames(1);
  EXPECT_EQ(blackScreen->hidden, std::vector<int>{arrivalFrame + 16});
  EXPECT_EQ(objectivePanel->shown, std::vector<int>{arrivalFrame + 16});
  EXPECT_FALSE(group->activeSelf());

  // Three more seconds show that the carrier stays parked and that neither panel is shown a second
  // time.
  Frames(48);
  EXPECT_TRUE(Near(ship.transform().position(), parked));
  EXPECT_EQ(blackScreen->shown.size(), 1u);
  EXPECT_EQ(objectivePanel->shown.size(), 1u);
}

// Which path the carrier takes: its own, else the level's (standing at its first point), else
// the one its set-up brought along.
TEST_F(AIShipTest, PrefersItsOwnPathThenTheLevelsThenTheSetUps) {
  const std::vector<glm::vec3> own = {{0, 0, 12}, {0, 0, 24}};
  const std::vector<glm::vec3> levels = {{100, 0, 0}, {100, 0, 10}, {110, 0, 20}};
  const std::vector<glm::vec3> setUps = {{-10, 0, 5}, {-20, 0, 10}};
  struct Case {
    const char* name;
    bool hasOwn;
    bool hasLevel;
    glm::vec3 standsAt;
    glm::vec3 endsAt;
  } cases[] = {
      {"own", true, true, {0, 0, 0}, own.back()},
      {"level", false, true, levels.front(), levels.back()},
      {"set-up", false, false, {0, 0, 0}, setUps.back()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round puts back what the previous ride may have changed before it builds a new carrier.
    mission::GameManager::instance = manager;
    jeep->transform.SetParent(nullptr);
    level->introPath = c.hasLevel ? &Path("IntroPath", levels) : nullptr;
    world::AIShip& ship = MakeCarrier(c.hasOwn ? own : std::vector<glm::vec3>{}, {0, 0, 0});
    // The set-up's path is present in each case, so it may win only when the other two are
    // missing.
    ship.defaultWaypoints = &Path("Default", setUps, group);
    group->SetActive(true);

    // Only the level's path moves the carrier to its first point; in the other cases it starts
    // from where it was placed.
    EXPECT_TRUE(Near(ship.transform().position(), c.standsAt));
    EXPECT_TRUE(Near(jeep->transform.position(), c.standsAt + glm::vec3(0.0f, 1.2f, 0.0f)));
    if (!c.hasOwn && c.hasLevel) {
      // Facing the second point: straight along +Z.
      EXPECT_TRUE(Near(ship.transform().forward(), {0.0f, 0.0f, 1.0f}));
    }
    for (int i = 0; i < 400 && !ship.stoptirees; ++i) Frames(1);
    EXPECT_TRUE(ship.stoptirees);
    EXPECT_LT(glm::distance(ship.transform().position(), c.endsAt), 1.0f);
    // Removed at once, so the old carrier is gone before the next round builds its own.
    engine.DestroyImmediate(*group);
  }
}

}  // namespace
}  // namespace trailhead::testing
