/*
 * Walks a policeman along a straight path and brings the jeep near him, into him and away again.
 * The zone around him makes him pause and resume, while contact with his body kills him for good.
 * The helpers build on each other: StopBeside puts the jeep where RunInto expects to start, and
 * DriveAway takes it out of the zone. Results are read from his position, the animator's state and
 * the log lines.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/engine/animator.h"
#include "platform/engine/log.h"
#include "platform/nav/path_follower.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"
#include "world/police_hit_detect.h"
#include "world/police_man_walker.h"
#include "world/policeman_model.h"
#include "world_fixture.h"

namespace trailhead::testing {
namespace {

constexpr float WalkSpeedMps = 1.0f;
constexpr float ZoneRadiusM = 3.0f;

bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
  return glm::all(glm::epsilonEqual(a, b, tolerance));
}

// A policeman walking along +X at z = 20, as a level authors him: path follower, a trigger
// zone around him and a solid body-sized capsule, both on his own object.
class PedestrianTest : public WorldTest {
 protected:
  PedestrianTest() {
    jeep->transform.SetPosition({0.0f, 0.5f, -40.0f});
    engine::GameObject& man = world::MakePoliceman();
    auto& path = man.AddComponent<nav::PathFollower>();
    // The path is 40 m long, which takes 40 s at 1 m/s. The tests run for a few seconds, so he
    // does not reach its end and stop there by himself.
    path.waypoints = {{-10.0f, 0.0f, 20.0f}, {30.0f, 0.0f, 20.0f}};
    path.speedMps = WalkSpeedMps;
    path.loop = false;
    auto& zone = man.AddComponent<physics::SphereCollider>();
    zone.SetRadius(ZoneRadiusM);
    zone.SetCenter({0.0f, 1.0f, 0.0f});
    zone.SetTrigger(true);
    auto& body = man.AddComponent<physics::CapsuleCollider>();
    body.SetRadius(0.3f);
    body.SetHeight(1.8f);
    body.SetCenter({0.0f, 0.9f, 0.0f});
    // Added after the path follower on the same object; the first test checks that m_splineMove
    // refers to that follower.
    walker = &man.AddComponent<world::PoliceManWalker>();
    man.AddComponent<world::PoliceHitDetect>();
    animator = man.GetComponent<engine::Animator>();
    pedestrian = &man;
    Frames(16);
  }

  glm::vec3 Where() const { return pedestrian->transform.position(); }

  // Parks the (kinematic) jeep beside him, inside the zone but clear of his body.
  void StopBeside() {
    // The jeep's origin ends up about 2.26 m from the zone's centre, within the radius of 3 m. His
    // capsule is 0.3 m in radius, which leaves 1.9 m from its side to the jeep's origin.
    jeep->transform.SetPosition(Where() + glm::vec3(2.2f, 0.5f, 0.0f));
    Frames(1);
  }

  void DriveAway() {
    jeep->transform.SetPosition({0.0f, 0.5f, -40.0f});
    Frames(1);
  }

  // Sets the jeep loose toward him until it has touched him, then holds it still again.
  void RunInto() {
    // Without gravity the jeep keeps its height on the way to him.
    JeepBody().SetUseGravity(false);
    JeepBody().SetKinematic(false);
    JeepBody().SetVelocity({-4.0f, 0.0f, 0.0f});
    // Call StopBeside first: the jeep then starts 2.2 m away on his +X side. 32 frames are 2 s, or
    // up to 8 m at 4 m/s, so the cap leaves ample room to reach him.
    for (int i = 0; i < 32 && !walker->isDead; ++i) Frames(1);
    JeepBody().SetKinematic(true);
  }

  engine::GameObject* pedestrian = nullptr;
  world::PoliceManWalker* walker = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(PedestrianTest, StandsWhileTheVehicleIsCloseThenWalksOnFromTheSamePoint) {
  engine::LogCapture log;
  ASSERT_EQ(walker->m_splineMove.get(), pedestrian->GetComponent<nav::PathFollower>());
  ASSERT_GT(Where().x, -10.0f) << "he should be walking before the vehicle arrives";

  StopBeside();
  const glm::vec3 stoppedAt = Where();
  Frames(32);
  EXPECT_TRUE(Near(Where(), stoppedAt));
  EXPECT_TRUE(animator->GetBool("idle"));
  EXPECT_EQ(animator->currentStateName(), "Idle");
  // A count of 1 after more than 32 frames in the zone shows that he pauses on entry and not again
  // in each frame.
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Pausing Spline"), 1);

  DriveAway();
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Resuming Spline"), 1);
  EXPECT_FALSE(animator->GetBool("idle"));
  // On from where he stood, along the path: never back to its start.
  EXPECT_NEAR(glm::distance(Where(), stoppedAt), WalkSpeedMps * FrameS, 1e-3f);
  EXPECT_GT(Where().x, stoppedAt.x);
  Frames(16);
  // 17 frames are the one inside DriveAway and the 16 just run, so at 16 frames a second he is
  // 1.0625 m further on.
  EXPECT_NEAR(Where().x, stoppedAt.x + 17.0f * WalkSpeedMps * FrameS, 1e-3f);
  EXPECT_EQ(animator->currentStateName(), "Walk");
}

TEST_F(PedestrianTest, AHitStopsHimForGoodAndPlaysTheFall) {
  engine::LogCapture log;
  StopBeside();
  RunInto();
  ASSERT_TRUE(walker->isDead);
  Frames(4);
  EXPECT_EQ(animator->currentStateName(), "Dead");
  const glm::vec3 fellAt = Where();

  // For a living man the first departure would resume the walk and the return would pause it
  // again. The log must show neither.
  DriveAway();
  StopBeside();
  DriveAway();
  Frames(32);
  EXPECT_TRUE(Near(Where(), fellAt));
  EXPECT_FALSE(log.Contains("Resuming Spline"));
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Pausing Spline"), 1);
  EXPECT_EQ(animator->currentStateName(), "Dead");
}

TEST_F(PedestrianTest, IgnoresEverythingButThePlayersVehicle) {
  engine::LogCapture log;
  jeep->tag = "Traffic";
  // The chassis is a separate object with a collider of its own, so both tags have to change
  // before the jeep counts as a stranger.
  jeep->transform.Find("Chassis")->gameObject().tag = "Traffic";
  StopBeside();
  const glm::vec3 passedAt = Where();
  // He is not to die here, so the loop in RunInto goes through all 32 frames.
  RunInto();
  DriveAway();
  EXPECT_FALSE(walker->isDead);
  // The bare word matches both the pausing and the resuming line.
  EXPECT_FALSE(log.Contains("Spline"));
  EXPECT_FALSE(animator->GetBool("idle"));
  EXPECT_FALSE(animator->IsTriggerSet("isDead"));
  EXPECT_GT(Where().x, passedAt.x);
}

}  // namespace
}  // namespace trailhead::testing
