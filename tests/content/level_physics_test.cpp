/*
 * Drives a simulated jeep over small levels and checks what happens to its cargo, to a gate in its
 * way and to the walls at its destination. The Drive fixture writes the level files, Start loads
 * one and puts a jeep at its start pose, and from there a test alternates between setting the
 * car's controls and stepping the rig. Nothing moves between steps, so each input holds for
 * exactly the time stepped after it. Cargo tests attach a LossProbe to each piece once the loader
 * reports it loaded, and read the counters after the drive.
 */
#include <gtest/gtest.h>

#include "mission/cargo_loader.h"
#include "mission/level_info.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/driving_input.h"
#include "tests/content/level_fixture.h"
#include "tests/support/temp_dir.h"

namespace trailhead::content {
namespace {

using nlohmann::json;
using testing::LevelRig;
using testing::SmallLevel;
using testing::WriteJson;

// Counts the player's colliders leaving this piece's volume: what fails a cargo mission.
class LossProbe final : public engine::Component {
 public:
  // Goes up once per collider, not once per piece lost, so the tests compare it with zero or with
  // at least one and expect no exact number.
  int losses = 0;
  void OnTriggerExit(physics::Collider& other) override {
    if (other.CompareTag("Player")) ++losses;
  }
};

// Drives a jeep on a small level by setting its controls directly.
class Drive : public ::testing::Test {
 protected:
  // The rig is already built when these files are written; a level only has to be on disk by the
  // time Start asks for it.
  Drive() {
    json cargo = SmallLevel();
    cargo["cargo"] = {{"kind", "Box"}, {"count", 2}};
    WriteJson(dir.path() / "Levels" / "Cargo.json", cargo);
    json gate = SmallLevel();
    gate["doors"] = json::parse(R"([{"xzM": [40, 100], "widthM": 8, "fenceM": 10}])");
    gate["checkpoints"][0]["xzM"] = {40, 140};
    WriteJson(dir.path() / "Levels" / "Gate.json", gate);
    json lodge = SmallLevel();
    lodge["destination"] = {{"kind", "lodge"}, {"distanceM", 12}};
    WriteJson(dir.path() / "Levels" / "Lodge.json", lodge);
  }

  // Loads the level, sets a jeep at its truck start and keeps level, jeep and car for the test
  // body. With released false the body stays kinematic, as it is while a carrier holds it, and the
  // test has to free it itself. DrivingInput is switched off so that the test's own SetInput calls
  // are what steers the car.
  engine::GameObject& Start(const std::string& levelName, bool released = true) {
    level = rig.Level(levelName);
    EXPECT_NE(level, nullptr);
    const engine::Transform& start =
        level->GetComponent<mission::LevelInfo>()->truckStartPos->transform;
    jeep = &rig.Jeep(start);
    jeep->GetComponent<physics::Rigidbody>()->SetKinematic(!released);
    jeep->GetComponent<vehicle::DrivingInput>()->SetEnabled(false);
    car = jeep->GetComponent<vehicle::CarController>();
    return *jeep;
  }

  // Must stay declared before rig, whose initialiser reads its path; members are destroyed in
  // reverse, so the directory also outlives the rig.
  trailhead::testing::TempDir dir;
  LevelRig rig{dir.path()};
  // These three are null until Start has run, and are not owned here.
  engine::GameObject* level = nullptr;
  engine::GameObject* jeep = nullptr;
  vehicle::CarController* car = nullptr;
};

TEST_F(Drive, CargoWaitsForTheJeepThenRidesANormalDriveAndFollowsAReset) {
  Start("Cargo", /*released=*/false);
  auto* loader = level->GetComponentInChildren<mission::CargoLoader>(true);
  ASSERT_NE(loader, nullptr);
  rig.Step(0.5f);
  EXPECT_FALSE(loader->loaded()) << "the jeep is still held by its carrier";
  jeep->GetComponent<physics::Rigidbody>()->SetKinematic(false);
  rig.Step(0.5f);
  ASSERT_TRUE(loader->loaded());
  std::vector<LossProbe*> probes;
  // Once loaded, the pieces are free bodies that only ride along through physics. The probes go on
  // now, so nothing that happened before loading counts as a loss.
  for (const engine::Ref<engine::GameObject>& piece : loader->pieces) {
    EXPECT_FALSE(piece->GetComponent<physics::Rigidbody>()->isKinematic());
    probes.push_back(&piece->AddComponent<LossProbe>());
  }
  // The counters are never reset, so each later check for zero covers the whole drive up to that
  // point.
  const auto lost = [&] {
    int total = 0;
    for (const LossProbe* probe : probes) total += probe->losses;
    return total;
  };

  // Flat out to trail speed, a sweeping S-bend, then a full stop.
  car->SetInput(0.0f, 1.0f, 0.0f, false);
  rig.Step(3.0f);
  EXPECT_GT(car->speedKmh(), 35.0f);
  // Equal steering to either side for 1.5 s each pushes the load against both sides of the bed.
  car->SetInput(0.12f, 0.3f, 0.0f, false);
  rig.Step(1.5f);
  car->SetInput(-0.12f, 0.3f, 0.0f, false);
  rig.Step(1.5f);
  car->SetInput(0.0f, 0.0f, 1.0f, false);
  rig.Step(3.0f);
  // Shows that the jeep really came to a stop, so that the zero below stands for a hard braking
  // and not for a coasting jeep.
  EXPECT_LT(car->speedKmh(), 2.0f);
  EXPECT_EQ(lost(), 0) << "accelerating, weaving and braking hard keep the load";

  // A respawn at the start, and a stand-up reset, take the load along in one piece.
  const engine::Transform& start =
      level->GetComponent<mission::LevelInfo>()->truckStartPos->transform;
  // A jump straight to the start, with no driving in between: the load has to be carried over with
  // it.
  jeep->transform.SetPositionAndRotation(start.position(), start.rotation());
  rig.Step(1.0f);
  EXPECT_EQ(lost(), 0);
  car->ResetUpright();
  rig.Step(1.5f);
  EXPECT_EQ(lost(), 0);
  // A piece left behind without an exit event would still count no loss, so its distance from the
  // jeep is checked too.
  for (const engine::Ref<engine::GameObject>& piece : loader->pieces)
    EXPECT_LT(glm::distance(piece->transform.position(), jeep->transform.position()), 3.0f);
}

// The same trail drive with barrels on every jeep: each bed must hold them.
TEST_F(Drive, EveryJeepKeepsItsLoadThroughTheSameDrive) {
  json barrels = SmallLevel();
  barrels["cargo"] = {{"kind", "Barrel"}, {"count", 2}};
  WriteJson(dir.path() / "Levels" / "Barrels.json", barrels);
  std::string error;
  // The names come from the shipped vehicle list, so a jeep added there is tested without a change
  // here.
  const std::vector<std::string> jeeps = LoadVehicleList(testing::ShippedContent, &error);
  ASSERT_FALSE(jeeps.empty()) << error;
  for (const std::string& name : jeeps) {
    // A rig for each jeep gives it a newly loaded level and load; the fixture's own rig is not
    // used in this test.
    LevelRig own(dir.path());
    engine::GameObject* course = own.Level("Barrels");
    ASSERT_NE(course, nullptr);
    engine::GameObject& driven =
        own.Jeep(course->GetComponent<mission::LevelInfo>()->truckStartPos->transform, name);
    driven.GetComponent<vehicle::DrivingInput>()->SetEnabled(false);
    auto& controls = *driven.GetComponent<vehicle::CarController>();
    own.Step(0.5f);
    auto* loader = course->GetComponentInChildren<mission::CargoLoader>(true);
    ASSERT_TRUE(loader->loaded()) << name;
    int lost = 0;
    std::vector<LossProbe*> probes;
    for (const engine::Ref<engine::GameObject>& piece : loader->pieces)
      probes.push_back(&piece->AddComponent<LossProbe>());
    controls.SetInput(0.0f, 1.0f, 0.0f, false);
    own.Step(3.0f);
    controls.SetInput(0.12f, 0.3f, 0.0f, false);
    own.Step(1.5f);
    controls.SetInput(-0.12f, 0.3f, 0.0f, false);
    own.Step(1.5f);
    controls.SetInput(0.0f, 0.0f, 1.0f, false);
    own.Step(3.0f);
    for (const LossProbe* probe : probes) lost += probe->losses;
    EXPECT_EQ(lost, 0) << name;
  }
}

TEST_F(Drive, CargoIsLostWhenTheJeepRolls) {
  Start("Cargo");
  rig.Step(0.5f);
  auto* loader = level->GetComponentInChildren<mission::CargoLoader>(true);
  ASSERT_TRUE(loader->loaded());
  std::vector<LossProbe*> probes;
  for (const engine::Ref<engine::GameObject>& piece : loader->pieces)
    probes.push_back(&piece->AddComponent<LossProbe>());
  auto* body = jeep->GetComponent<physics::Rigidbody>();
  // Thrown up at 5 m/s, the jeep stays in the air for about a second under normal gravity. At 7
  // rad/s about its forward axis that is enough for a full turn, so it is upside down on the way.
  body->SetVelocity({0.0f, 5.0f, 0.0f});
  body->SetAngularVelocity(jeep->transform.forward() * 7.0f);
  float lowestUp = 1.0f;
  // Stepped frame by frame because the jeep may end on its wheels again. The lowest up.y is kept:
  // 1 is upright, and below -0.5 means tilted by more than 120 degrees.
  for (int frame = 0; frame < 3 * 60; ++frame) {
    rig.Step(1.0f / 60.0f);
    lowestUp = std::min(lowestUp, jeep->transform.up().y);
  }
  EXPECT_LT(lowestUp, -0.5f) << "the jeep went over";
  for (const LossProbe* probe : probes) EXPECT_GE(probe->losses, 1);
}

TEST_F(Drive, TheGateOpensForTheJeepAndClosesBehindIt) {
  Start("Gate");
  const engine::Transform& leaf =
      level->transform.Find("Door 0")->Find("Door")->gameObject().transform;
  // A copy of the closed position, while leaf goes on following the moving door. Both are local,
  // so the distance is the leaf's own slide.
  const glm::vec3 closed = leaf.localPosition();
  car->SetInput(0.0f, 0.7f, 0.0f, false);
  float widest = 0.0f;
  // Ends 15 m past the gate at z 100, or after 10 s if the jeep is stuck. The widest opening is
  // kept because the leaf may be closing again by then.
  for (int frame = 0; frame < 60 * 10 && jeep->transform.position().z < 115.0f; ++frame) {
    rig.Step(1.0f / 60.0f);
    widest = std::max(widest, glm::distance(leaf.localPosition(), closed));
  }
  EXPECT_GT(jeep->transform.position().z, 115.0f) << "the jeep got through the gate";
  // The gate is 8 m wide, so a slide of more than 8 m leaves the whole opening free.
  EXPECT_GT(widest, 8.0f) << "the leaf slid clear";
  car->SetInput(0.0f, 0.0f, 1.0f, false);
  rig.Step(3.0f);
  EXPECT_LT(glm::distance(leaf.localPosition(), closed), 0.1f) << "it closes once the jeep is gone";
}

// The lodge's walls stand from 3 m to 9 m beyond the set-piece's centre, 12 m past the bay.
TEST_F(Drive, TheJeepStopsAtTheDestinationsWallsInsteadOfDrivingThrough) {
  Start("Lodge");
  car->SetInput(0.0f, 0.8f, 0.0f, false);
  float furthest = 0.0f;
  // Runs the full 25 s with the throttle held, so the jeep goes on pushing at the wall. The
  // furthest z is kept, since it may roll or bounce back afterwards.
  for (int frame = 0; frame < 60 * 25; ++frame) {
    rig.Step(1.0f / 60.0f);
    furthest = std::max(furthest, jeep->transform.position().z);
  }
  EXPECT_GT(furthest, 172.0f) << "the jeep drove through the bay up to the lodge";
  EXPECT_LT(furthest, 182.0f) << "and no further than its front wall";
}

}  // namespace
}  // namespace trailhead::content
