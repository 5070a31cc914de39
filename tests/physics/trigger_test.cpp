/*
 * Checks when trigger volumes report that something entered or left. Every case puts contact logs
 * on its objects, runs frames and counts the lines, first for a plain crossing at several frame
 * rates and then while objects are deactivated, destroyed, resized, moved to other layers or
 * switched between solid and trigger. The log is never cleared, so later counts include the
 * earlier events of the same test.
 */
#include "tests/physics/physics_fixture.h"

#include <tuple>

namespace trailhead::testing {
namespace {

using engine::GameObject;

// The parameter is the frame rate handed to Seconds.
class TriggerCrossing : public PhysicsTest, public ::testing::WithParamInterface<int> {};

// A body with its collider on a child crosses a gate: the gate, the collider's object and the
// body's object each hear one enter and one leave, whatever the frame rate.
TEST_P(TriggerCrossing, EntersOnceAndLeavesOncePerCrossing) {
  GameObject& gate = Make("Gate", {0.0f, 0.0f, 0.0f});
  Box(gate, {2.0f, 2.0f, 2.0f}, true);
  gate.AddComponent<ContactLog>(&log, "gate");
  GameObject& car = Make("Car", {-5.0f, 0.0f, 0.0f});
  auto& body = car.AddComponent<physics::Rigidbody>();
  body.SetUseGravity(false);
  // At 5 m/s from x = -5 the car reaches the gate's centre after 1 s. Gate and shell overlap while
  // x is between -1.5 and 1.5, from about 0.7 s to 1.3 s, and after 2.5 s the car is at 7.5.
  body.SetVelocity({5.0f, 0.0f, 0.0f});
  car.AddComponent<ContactLog>(&log, "car");
  GameObject& shell = Make("Shell", {0.0f, 0.0f, 0.0f}, &car);
  Box(shell, {1.0f, 1.0f, 1.0f});
  shell.AddComponent<ContactLog>(&log, "shell");

  Seconds(1.0, GetParam());
  EXPECT_EQ(Count("gate.enter:Shell"), 1) << "inside the gate after a second";
  Seconds(1.5, GetParam());
  EXPECT_GT(car.transform.position().x, 6.0f);
  for (const char* side : {"gate.%:Shell", "car.%:Gate", "shell.%:Gate"}) {
    std::string pattern(side);
    const auto at = pattern.find('%');
    EXPECT_EQ(Count(pattern.replace(at, 1, "enter")), 1) << side;
    // replace changed the pattern in place, so it is restored before the exit line is built; the
    // position found above is still right.
    pattern = side;
    EXPECT_EQ(Count(pattern.replace(at, 1, "exit")), 1) << side;
  }
  // Three listeners with one enter and one exit each make 6 lines.
  EXPECT_EQ(log.size(), 6u) << "no collision between a trigger and a solid";
}

// The car moves about 17 cm a frame at 30 and under 2 cm at 300, yet the event counts must be the
// same.
INSTANTIATE_TEST_SUITE_P(FrameRates, TriggerCrossing, ::testing::Values(30, 60, 300));

using TriggerLifetimes = PhysicsTest;

TEST_F(TriggerLifetimes, DeactivationInsideRaisesNoLeaveAndReactivationEntersAgain) {
  GameObject& zone = Make("Zone", {0.0f, 0.0f, 0.0f});
  Box(zone, {4.0f, 4.0f, 4.0f}, true);
  zone.AddComponent<ContactLog>(&log, "zone");
  GameObject& car = Make("Car", {0.0f, 0.0f, 0.0f});
  // Kinematic, so gravity does not carry the car out of the zone while the test runs.
  car.AddComponent<physics::Rigidbody>().SetKinematic(true);
  Box(car, {1.0f, 1.0f, 1.0f});
  car.AddComponent<ContactLog>(&log, "car");
  Seconds(0.1);
  ASSERT_EQ(Count("car.enter:Zone"), 1);

  car.SetActive(false);
  Seconds(0.2);
  car.SetActive(true);
  Seconds(0.1);
  // One enter from the start plus one from the reactivation.
  EXPECT_EQ(Count("car.enter:Zone"), 2) << "a reactivated body inside enters again";
  EXPECT_EQ(Count("zone.enter:Car"), 2);

  zone.SetActive(false);
  Seconds(0.2);
  zone.SetActive(true);
  Seconds(0.1);
  EXPECT_EQ(Count("car.enter:Zone"), 3) << "so does a reactivated trigger around a body";

  engine.Destroy(car);
  Seconds(0.2);
  // Covers all three interruptions at once: the car switched off, the zone switched off and the
  // car destroyed.
  EXPECT_EQ(Count("car.exit:Zone") + Count("zone.exit:Car"), 0)
      << "neither deactivation nor destruction is a leave";
}

TEST_F(TriggerLifetimes, ChangesElsewhereRaiseNoRepeatedEnter) {
  GameObject& zone = Make("Zone", {0.0f, 0.0f, 0.0f});
  physics::BoxCollider& box = Box(zone, {4.0f, 4.0f, 4.0f}, true);
  GameObject& car = Make("Car", {0.0f, 0.0f, 0.0f});
  car.AddComponent<physics::Rigidbody>().SetKinematic(true);
  Box(car, {1.0f, 1.0f, 1.0f});
  car.AddComponent<ContactLog>(&log, "car");
  GameObject& prop = Make("Prop", {20.0f, 0.0f, 0.0f});
  Box(prop, {1.0f, 1.0f, 1.0f});
  // The car stays inside the zone from here on. The changes that follow must not make the world
  // forget an overlap it has already reported.
  Seconds(0.1);
  ASSERT_EQ(Count("car.enter:Zone"), 1);

  prop.AddComponent<physics::Rigidbody>();  // a prop knocked loose somewhere else
  Seconds(0.1);
  box.SetMaterial({0.2f, 0.5f});
  // The new size still encloses the car, so replacing the shape must not look like a leave and a
  // new enter.
  box.SetSize({4.5f, 4.0f, 4.0f});
  Seconds(0.1);
  // No object here is on layer 5 or 6, so this rule change affects no existing pair. The car's own
  // move to layer 3 must keep its overlap too.
  world.IgnoreLayerCollision(5, 6);
  car.layer = 3;
  Seconds(0.1);
  EXPECT_EQ(Count("car.enter:Zone"), 1);
  EXPECT_EQ(Count("car.exit:Zone"), 0);

  // The zone is still on the default layer and the car is now on 3, so this rule does separate
  // them although neither has moved.
  world.IgnoreLayerCollision(3, physics::Layers::Default);
  Seconds(0.1);
  EXPECT_EQ(Count("car.exit:Zone"), 1) << "a layer rule that parts them is a leave";
}

TEST_F(TriggerLifetimes, TriggerTurnedSolidAndBackAtRunTime) {
  Ground();
  GameObject& crate = Make("Crate", {0.0f, 0.5f, 0.0f});
  crate.tag = "Prop";
  // The crate is 1 high and centred at 0.5, so it stands on the ground with its top at y = 1. A
  // ball of radius 0.25 rests on it at 1.25.
  physics::BoxCollider& box = Box(crate, {2.0f, 1.0f, 2.0f});
  crate.AddComponent<ContactLog>(&log, "crate");
  GameObject& ball = Make("Ball", {0.0f, 3.0f, 0.0f});
  ball.tag = "Player";
  ball.AddComponent<physics::Rigidbody>();
  ball.AddComponent<physics::SphereCollider>().SetRadius(0.25f);
  ball.AddComponent<ContactLog>(&log, "ball");

  Seconds(2.0);
  EXPECT_NEAR(ball.transform.position().y, 1.25f, 0.05f) << "resting on the solid crate";
  EXPECT_EQ(Count("ball.hit:Crate#Prop"), 1);
  EXPECT_EQ(Count("crate.hit:Ball#Player"), 1);

  // The ball is at rest when its support disappears and has to start falling without being pushed.
  // On the ground it is still inside the crate, so it enters without leaving.
  box.SetTrigger(true);
  Seconds(2.0);
  EXPECT_NEAR(ball.transform.position().y, 0.25f, 0.05f) << "fell through onto the ground";
  EXPECT_EQ(Count("ball.enter:Crate"), 1);
  EXPECT_EQ(Count("crate.enter:Ball"), 1);

  // A kinematic ball cannot touch a static solid, so it stays inside while the crate is solid.
  ball.GetComponent<physics::Rigidbody>()->SetKinematic(true);
  box.SetTrigger(false);
  Seconds(0.5);
  box.SetTrigger(true);
  Seconds(0.5);
  EXPECT_EQ(Count("ball.exit:Crate"), 0) << "turning solid is not a leave";
  // The first enter came with the fall, the second with the change back.
  EXPECT_EQ(Count("ball.enter:Crate"), 2) << "turning back into a trigger reports the overlap";
}

TEST_F(TriggerLifetimes, StaticTriggersIgnoreStaticSolidsAndTerrainByDefault) {
  GameObject& zone = Make("Zone", {0.0f, 0.0f, 0.0f});
  Box(zone, {4.0f, 4.0f, 4.0f}, true);
  zone.AddComponent<ContactLog>(&log, "zone");
  Make("Wall", {0.0f, 0.0f, 0.0f}).AddComponent<physics::BoxCollider>();
  GameObject& ground = Ground();
  // The slab overlaps both the zone and the cargo below. Its layer is set before the first frame,
  // so it has never been simulated on the default layer.
  ground.layer = physics::Layers::Terrain;
  // A trigger riding a body reports bodies, but not the terrain it is dragged through.
  GameObject& cargo = Make("Cargo", {10.0f, 0.0f, 0.0f});
  cargo.AddComponent<physics::Rigidbody>().SetKinematic(true);
  Box(cargo, {1.0f, 1.0f, 1.0f}, true);
  cargo.AddComponent<ContactLog>(&log, "cargo");
  Seconds(0.2);
  EXPECT_TRUE(log.empty());

  // The overlap has been there since the start; lifting the rule must report it although nothing
  // moved.
  world.SetTriggersIgnoreTerrain(false);
  Seconds(0.1);
  EXPECT_EQ(Count("cargo.enter:Ground"), 1);
}

// A trigger limited to one layer hears only bodies on it; widening the mask at run time lets
// the others in at the next step.
TEST_F(TriggerLifetimes, TriggerLayersLimitWhatATriggerMeets) {
  GameObject& zone = Make("Zone", {0.0f, 0.0f, 0.0f});
  physics::BoxCollider& box = Box(zone, {6.0f, 4.0f, 6.0f}, true);
  box.SetTriggerLayers(1u << physics::Layers::Vehicle);
  zone.AddComponent<ContactLog>(&log, "zone");
  // Both movers fit inside the zone, which reaches 3 to each side, and stand 2 m apart. Their
  // layer is the one difference that matters to the mask.
  for (const auto& [name, layer, x] : {std::tuple{"Jeep", physics::Layers::Vehicle, -1.5f},
                                       std::tuple{"Walker", physics::Layers::Default, 1.5f}}) {
    GameObject& mover = Make(name, {x, 0.0f, 0.0f});
    mover.layer = layer;
    mover.AddComponent<physics::Rigidbody>().SetKinematic(true);
    Box(mover, {1.0f, 1.0f, 1.0f});
  }
  Seconds(0.1);
  EXPECT_EQ(Count("zone.enter:Jeep"), 1);
  EXPECT_EQ(Count("zone.enter:Walker"), 0);

  // The Walker is already inside and stands still, so its enter can come from the new mask alone.
  box.SetTriggerLayers(physics::AllLayers);
  Seconds(0.1);
  EXPECT_EQ(Count("zone.enter:Walker"), 1);
}

}  // namespace
}  // namespace trailhead::testing
