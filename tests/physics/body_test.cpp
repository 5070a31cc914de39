/*
 * Drives rigid bodies through the real engine and physics world and checks where they end up, what
 * rays hit and which contact events arrive. Each case builds its objects with the fixture's
 * helpers, advances time in frames, then compares transforms, ray hits or the shared log with
 * values worked out by hand. Position tolerances leave room for stepwise integration and contact
 * settling; exact float checks are kept for objects that must not move at all.
 */
#include "tests/physics/physics_fixture.h"

namespace trailhead::testing {
namespace {

using engine::GameObject;
using physics::Rigidbody;

using Bodies = PhysicsTest;

TEST_F(Bodies, KinematicChildFollowsItsMovingParentAndFallsOnceReleased) {
  GameObject& carrier = Make("Carrier", {0.0f, 5.0f, 0.0f});
  GameObject& jeep = Make("Jeep", {0.0f, 1.2f, 0.0f}, &carrier);
  auto& body = jeep.AddComponent<Rigidbody>();
  body.SetKinematic(true);
  Box(jeep, {1.0f, 1.0f, 1.0f});
  // The carrier moves before each frame, so that frame's update has a new parent position to pass
  // on. After 30 moves of 0.1 both objects are at x = 3, which is where the ray is cast.
  for (int i = 0; i < 30; ++i) {
    carrier.transform.Translate({0.1f, 0.0f, 0.0f}, true);
    engine.Frame(1.0 / 60.0);
  }
  physics::RaycastHit hit;
  // The ray proves that Bullet's body moved, not only the transform.
  ASSERT_TRUE(world.Raycast({3.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 50.0f, &hit));
  EXPECT_EQ(hit.rigidbody(), &body);
  // The top face is the carrier's 5, plus the local offset 1.2, plus half the box height 0.5.
  EXPECT_NEAR(hit.point.y, 6.7f, 0.05f);

  // Detaching has to keep the world position: the drop below is measured from y = 6.2, not from
  // the local 1.2.
  jeep.transform.SetParent(nullptr);
  body.SetKinematic(false);
  Seconds(1.0);
  const glm::vec3 p = jeep.transform.position();
  // One second of fall covers 4.905 m, so the jeep should be near y = 1.295.
  EXPECT_NEAR(p.y, 6.2f - 0.5f * 9.81f, 0.25f) << "free fall from rest";
  EXPECT_NEAR(p.x, 3.0f, 0.01f) << "the carrier's motion is not kept";
}

TEST_F(Bodies, CollisionEnterReachesBothSidesWithTheirTags) {
  GameObject& ground = Ground();
  ground.AddComponent<ContactLog>(&log, "ground");
  GameObject& crate = Make("Crate", {0.0f, 2.0f, 0.0f});
  crate.tag = "Player";
  crate.AddComponent<Rigidbody>();
  crate.AddComponent<ContactLog>(&log, "crate");
  // The collider sits on a child while the body is on the crate, so one touch has to reach the
  // ground, the body's object and the collider's object.
  GameObject& shell = Make("Shell", {0.0f, 0.0f, 0.0f}, &crate);
  Box(shell, {1.0f, 1.0f, 1.0f});
  shell.AddComponent<ContactLog>(&log, "shell");
  Seconds(3.0);
  EXPECT_NEAR(crate.transform.position().y, 0.5f, 0.05f);
  EXPECT_EQ(Count("ground.hit:Crate#Player"), 1) << "the other side is the body's object";
  EXPECT_EQ(Count("crate.hit:Ground#Ground"), 1);
  EXPECT_EQ(Count("shell.hit:Ground#Ground"), 1);
  EXPECT_EQ(log.size(), 3u) << "resting contact is not a new touch";
}

TEST_F(Bodies, CollisionCarriesTheOtherSideAndTheImpact) {
  Ground();
  struct Probe : engine::Component {
    physics::Collision seen;
    int count = 0;
    void OnCollisionEnter(physics::Collision& collision) override {
      // The collision is copied so that its values can be checked after the callback has returned.
      seen = collision;
      ++count;
    }
  };
  GameObject& ball = Make("Ball", {0.0f, 5.0f, 0.0f});
  ball.AddComponent<Rigidbody>();
  ball.AddComponent<physics::SphereCollider>();
  auto& probe = ball.AddComponent<Probe>();
  Seconds(2.0);
  ASSERT_EQ(probe.count, 1);
  EXPECT_EQ(probe.seen.gameObject().name, "Ground");
  EXPECT_EQ(probe.seen.rigidbody(), nullptr);
  // The centre falls from 5 to 0.5, the default radius, so the speed is about sqrt(2 x 9.81 x 4.5)
  // = 9.4 m/s downward.
  EXPECT_LT(probe.seen.relativeVelocity.y, -8.0f) << "it hit at about 9 m/s";
  // Stops the test here on an empty list, because front() below needs at least one contact.
  ASSERT_FALSE(probe.seen.contacts.empty());
  EXPECT_GT(probe.seen.contacts.front().normal.y, 0.9f) << "the normal points toward the ball";
  EXPECT_GT(probe.seen.impulse.y, 0.0f);
}

TEST_F(Bodies, DynamicBodyDrivesItsTransformAndAWriteTeleportsIt) {
  GameObject& ball = Make("Ball", {0.0f, 0.0f, 0.0f});
  auto& body = ball.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  body.SetVelocity({3.0f, 0.0f, 0.0f});
  ball.AddComponent<physics::SphereCollider>();
  Seconds(1.0);
  EXPECT_NEAR(ball.transform.position().x, 3.0f, 0.05f);

  // Moving x back to 0 makes the next second end at 0 + 3 x 1 = 3 again, provided the velocity
  // survived.
  ball.transform.SetPosition({0.0f, 10.0f, 0.0f});
  Seconds(1.0);
  EXPECT_NEAR(ball.transform.position().x, 3.0f, 0.05f) << "velocity kept across the teleport";
  EXPECT_NEAR(ball.transform.position().y, 10.0f, 1e-3f);

  body.MovePosition({-4.0f, 2.0f, 0.0f});
  // In this single frame the move and the velocity both count: -4 + 3 x 0.02 = -3.94.
  engine.Frame(0.02);
  EXPECT_NEAR(ball.transform.position().x, -4.0f + 3.0f * 0.02f, 1e-3f);
}

TEST_F(Bodies, RaycastFindsTheNearestColliderOnTheLayersAsked) {
  GameObject& wall = Make("Wall", {0.0f, 0.0f, 10.0f});
  Box(wall, {2.0f, 2.0f, 2.0f});
  GameObject& mist = Make("Mist", {0.0f, 0.0f, 5.0f});
  Box(mist, {2.0f, 2.0f, 2.0f}, true);
  GameObject& crate = Make("Crate", {0.0f, 0.0f, -10.0f});
  crate.AddComponent<Rigidbody>().SetKinematic(true);
  GameObject& part = Make("Part", {0.0f, 0.0f, 1.0f}, &crate);
  Box(part, {1.0f, 1.0f, 1.0f});

  physics::RaycastHit hit;
  // The direction has length 2, yet the distance must come out in world units: the wall's near
  // face is at 10 - 1 = 9. The mist in front of it is a trigger.
  ASSERT_TRUE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, 100.0f, &hit));
  EXPECT_EQ(&hit.collider->gameObject(), &wall) << "triggers are skipped unless asked";
  EXPECT_NEAR(hit.distance, 9.0f, 0.05f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  ASSERT_TRUE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, &hit,
                            physics::DefaultRaycastLayers, physics::QueryTriggers::Collide));
  EXPECT_EQ(&hit.collider->gameObject(), &mist);
  // A reach of 8 ends short of the face at 9. A null hit is allowed when just the yes or no
  // matters.
  EXPECT_FALSE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 8.0f, nullptr))
      << "out of reach";
  wall.layer = 3;
  // The mask has every bit set but bit 3, the wall's new layer.
  EXPECT_FALSE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, &hit, ~(1u << 3)));

  ASSERT_TRUE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 100.0f, &hit));
  EXPECT_EQ(&hit.collider->gameObject(), &part) << "a body's child collider is named";
  EXPECT_EQ(hit.rigidbody(), crate.GetComponent<Rigidbody>());
  // The part's centre is at -10 + 1 = -9 and its near face half a unit closer, at 8.5 from the
  // origin.
  EXPECT_NEAR(hit.distance, 8.5f, 0.05f);
}

TEST_F(Bodies, BodyAddedAtRunTimeFallsAndItsRemovalLeavesTheColliderStatic) {
  Ground();
  GameObject& prop = Make("Prop", {0.0f, 3.0f, 0.0f});
  Box(prop, {1.0f, 1.0f, 1.0f});
  Seconds(0.5);
  EXPECT_FLOAT_EQ(prop.transform.position().y, 3.0f) << "a collider without a body is static";

  auto& body = prop.AddComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(body.mass(), 1.0f);
  Seconds(2.0);
  EXPECT_NEAR(prop.transform.position().y, 0.5f, 0.05f);

  engine.Destroy(body);
  // A frame runs between the removal and the move, so the object is moved as a static collider and
  // no longer as a body.
  engine.Frame(1.0 / 60.0);
  prop.transform.SetPosition({0.0f, 3.0f, 0.0f});
  Seconds(1.0);
  EXPECT_FLOAT_EQ(prop.transform.position().y, 3.0f);
  physics::RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, &hit));
  EXPECT_NEAR(hit.point.y, 3.5f, 0.05f) << "the static collider moved with its object";
}

TEST_F(Bodies, IgnoredLayersPassThroughEachOther) {
  Ground();
  GameObject& ghost = Make("Ghost", {0.0f, 1.0f, 0.0f});
  ghost.layer = 9;
  ghost.AddComponent<Rigidbody>();
  Box(ghost, {1.0f, 1.0f, 1.0f});
  world.IgnoreLayerCollision(9, physics::Layers::Default);
  // The pair is read back with its layers swapped, because the rule has to hold in both orders.
  EXPECT_TRUE(world.GetIgnoreLayerCollision(physics::Layers::Default, 9));
  Seconds(1.0);
  // Free fall from y = 1 reaches about -3.9 after a second; with contact it would have stopped at
  // 0.5.
  EXPECT_LT(ghost.transform.position().y, -2.0f);

  world.IgnoreLayerCollision(9, physics::Layers::Default, false);
  // The teleport keeps the velocity, so the ghost returns still falling at nearly 10 m/s and must
  // be caught by the ground.
  ghost.transform.SetPosition({0.0f, 1.0f, 0.0f});
  Seconds(1.5);
  EXPECT_NEAR(ghost.transform.position().y, 0.5f, 0.05f);
}

TEST_F(Bodies, RestingBodySleepsAndAForceWakesIt) {
  Ground();
  GameObject& crate = Make("Crate", {0.0f, 0.5f, 0.0f});
  auto& body = crate.AddComponent<Rigidbody>();
  Box(crate, {1.0f, 1.0f, 1.0f});
  Seconds(4.0);
  EXPECT_TRUE(body.IsSleeping());
  body.AddForce({0.0f, 400.0f, 0.0f});
  // Checked before another frame runs: the call itself has to wake the body, or the force would be
  // lost on a sleeping one.
  EXPECT_FALSE(body.IsSleeping());
  Seconds(0.1);
  EXPECT_GT(crate.transform.position().y, 0.6f);
}

TEST_F(Bodies, FrozenRotationKeepsABodyUpright) {
  Ground();
  GameObject& pole = Make("Pole", {0.0f, 1.5f, 0.0f});
  auto& body = pole.AddComponent<Rigidbody>();
  body.SetConstraints(physics::RigidbodyConstraints::FreezeRotation);
  Box(pole, {0.3f, 3.0f, 0.3f});
  // The push acts at the pole's top, 1.5 above its centre, and would topple a free body. With
  // rotation frozen, what remains is the sideways motion checked below.
  body.AddForceAtPosition({50.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, physics::ForceMode::Impulse);
  Seconds(1.0);
  EXPECT_GT(pole.transform.up().y, 0.999f);
  EXPECT_GT(pole.transform.position().x, 1.0f);
}

}  // namespace
}  // namespace trailhead::testing
