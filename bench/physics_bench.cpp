// One physics step of a level-sized scene: a jeep on a 257 × 257 heightfield with 200 static
// props and 20 triggers, through our layer and in a bare Bullet world of the same content
// (their ratio is the layer's overhead); and the route planner on a 256 × 256 grid.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/nav/route_planner.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/vehicle/car_controller.h"

namespace {

using namespace trailhead;

constexpr int Props = 200;
constexpr int Triggers = 20;
// Both worlds advance by this much per step. The bare scene also uses it to turn a braking force
// into an impulse.
constexpr float Step = 0.02f;
// Both jeeps go back to the middle of the pad every 10 s, so that neither wanders off into the
// hills and the two keep doing the same work.
constexpr int StepsPerLap = 500;

// The settings, seed included, are fixed so that every benchmark asks for the same ground. The 257
// samples a side leave 256 gaps, so 512 m comes out at 2 m between samples.
physics::TerrainData LevelTerrain() {
  physics::TerrainSettings settings;
  settings.seed = 42;
  settings.resolution = 257;
  settings.sizeM = 512.0f;
  settings.amplitudeM = 10.0f;
  physics::TerrainData terrain = physics::TerrainData::Generate(settings);
  // The pad has to go in before anyone reads heights: Scatter and the jeep's start both sample the
  // finished ground.
  terrain.AddPad({{0.0f, 0.0f}, 40.0f, 10.0f, std::nullopt});
  return terrain;
}

// Props and triggers scattered the same way in both worlds.
struct Placement {
  // The centre of the box, not its foot.
  glm::vec3 position;
  // Full edge lengths. Bullet's box shapes take halves, so the bare scene's half extents must be
  // changed along with these.
  glm::vec3 size;
};

// Draws points in a square around the origin and rejects those inside the clear circle, until
// count are accepted. The result depends only on the arguments, so both scenes must pass the same
// ones. The square has to reach beyond keepClearM or the loop never ends: a spread of 480 reaches
// 240 m each way against a circle of 45 m.
std::vector<Placement> Scatter(const physics::TerrainData& terrain, int count, float spread,
                               glm::vec3 size, std::uint32_t seed, float keepClearM) {
  std::vector<Placement> result;
  std::uint32_t state = seed;
  auto next = [&] {
    // A linear congruential generator; the unsigned arithmetic wraps modulo 2^32 by definition, so
    // the sequence is the same on each run.
    state = state * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, and dividing by 2^24 gives a
    // value in [0, 1). A state of 0x80000000 becomes 8388608 / 16777216 = 0.5.
    return static_cast<float>(state >> 8) / 16777216.0f;
  };
  while (static_cast<int>(result.size()) < count) {
    // Separate statements fix the order of the two draws. A rejected point uses up its pair as
    // well, in both worlds alike.
    const float x = (next() - 0.5f) * spread;
    const float z = (next() - 0.5f) * spread;
    // Keep the pad where the jeep circles clear of props; triggers may lie across it.
    if (keepClearM > 0.0f && x * x + z * z < keepClearM * keepClearM) continue;
    // Lifting by half the height rests the box on the ground at its centre: with ground at 3 m, a
    // 2 m box is centred at 4 m.
    result.push_back({{x, terrain.HeightAt(x, z) + size.y * 0.5f, z}, size});
  }
  return result;
}

// The scene built through the engine's objects and components. World, engine and car are public so
// that the benchmarks can drive the step or the whole frame themselves.
class LayerScene {
 public:
  explicit LayerScene(bool driving)
      : terrain_(std::make_shared<physics::TerrainData>(LevelTerrain())) {
    engine.AddSystem(&world);
    engine.RegisterScene("Bench", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Bench");
    engine.CreateObject("Terrain").AddComponent<physics::TerrainCollider>().SetTerrain(terrain_);
    // The counts, sizes, seeds and clear distances here and for the triggers must match those in
    // BareScene, or the two worlds no longer hold the same content.
    for (const Placement& p : Scatter(*terrain_, Props, 480.0f, {2.0f, 2.0f, 2.0f}, 7, 45.0f)) {
      engine::GameObject& prop = engine.CreateObject("Prop");
      prop.transform.SetPosition(p.position);
      prop.AddComponent<physics::BoxCollider>().SetSize(p.size);
    }
    for (const Placement& p : Scatter(*terrain_, Triggers, 80.0f, {8.0f, 4.0f, 8.0f}, 11, 0.0f)) {
      engine::GameObject& zone = engine.CreateObject("Zone");
      zone.transform.SetPosition(p.position);
      auto& box = zone.AddComponent<physics::BoxCollider>();
      box.SetSize(p.size);
      box.SetTrigger(true);
    }
    engine::GameObject& jeep = engine.CreateObject("Jeep");
    jeep.transform.SetPosition({0.0f, terrain_->HeightAt(0.0f, 0.0f) + 1.0f, 0.0f});
    engine::GameObject& shell = engine.CreateObject("Shell", &jeep);
    shell.transform.SetLocalPosition({0.0f, 0.15f, 0.0f});
    // Full size; AddJeep gives the bare chassis the halves, 0.9, 0.4 and 2.0.
    shell.AddComponent<physics::BoxCollider>().SetSize({1.8f, 0.8f, 4.0f});
    car = &jeep.AddComponent<vehicle::CarController>();
    if (driving) car->SetInput(0.3f, 0.3f, 0.0f, false);
    // Taken before the warm-up, so this is the drop pose 1 m above the pad, and each Lap lets the
    // jeep fall and settle again.
    start_ = jeep.transform.position();
    // 100 steps of 0.02 s give the jeep 2 s to land before timing starts.
    for (int i = 0; i < 100; ++i) engine.Frame(Step);
  }

  // Velocities are cleared along with the pose; otherwise the jeep would carry its old motion into
  // the new lap.
  void Lap() {
    car->transform().SetPositionAndRotation(start_, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    car->rigidbody().SetVelocity(glm::vec3(0.0f));
    car->rigidbody().SetAngularVelocity(glm::vec3(0.0f));
  }
  // The world is unregistered while both still exist. The engine is declared after the world, so
  // it is destroyed first.
  ~LayerScene() { engine.RemoveSystem(&world); }

  physics::PhysicsWorld world;
  engine::Engine engine;
  // Not owned: the component belongs to the jeep's object and is set in the constructor.
  vehicle::CarController* car = nullptr;

 private:
  std::shared_ptr<physics::TerrainData> terrain_;
  glm::vec3 start_{0.0f};
};

// The same content built straight on Bullet. Bullet does not own the shapes, bodies or ghosts it
// is given, so this class keeps them alive for as long as the world refers to them.
class BareScene {
 public:
  explicit BareScene(bool driving) : terrain_(LevelTerrain()), driving_(driving) {
    world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Ghost objects learn of their overlaps through this callback; without it their overlap counts
    // would stay at zero.
    world_.getPairCache()->setInternalGhostPairCallback(&ghostPairs_);
    const int n = terrain_.resolution;
    const float low = terrain_.minHeight();
    const float high = terrain_.maxHeight();
    // Bullet keeps the pointer to the heights instead of copying them, so terrain_.heights must
    // not be resized or freed while the shape is in use. The 1 makes y the up axis.
    heightfield_ = std::make_unique<btHeightfieldTerrainShape>(n, n, terrain_.heights.data(), low,
                                                               high, 1, false);
    // The shape's samples lie one unit apart until scaled to the cell size.
    heightfield_->setLocalScaling(btVector3(terrain_.cellSizeM, 1.0f, terrain_.cellSizeM));
    // Speeds up ray casts against the terrain, which the wheels make in each step.
    heightfield_->buildAccelerator();
    const float half = 0.5f * terrain_.sizeM();
    // Bullet centres a heightfield on the middle of its height range, so the body sits at that
    // height: a range of -4 to 6 m puts it at y = 1.
    AddStatic(heightfield_.get(),
              btVector3(terrain_.origin.x + half, 0.5f * (low + high), terrain_.origin.z + half));
    // Half extents of the 2 m prop; one shape serves all the props.
    propShape_ = std::make_unique<btBoxShape>(btVector3(1.0f, 1.0f, 1.0f));
    for (const Placement& p : Scatter(terrain_, Props, 480.0f, {2.0f, 2.0f, 2.0f}, 7, 45.0f))
      AddStatic(propShape_.get(), btVector3(p.position.x, p.position.y, p.position.z));
    zoneShape_ = std::make_unique<btBoxShape>(btVector3(4.0f, 2.0f, 4.0f));
    for (const Placement& p : Scatter(terrain_, Triggers, 80.0f, {8.0f, 4.0f, 8.0f}, 11, 0.0f)) {
      auto ghost = std::make_unique<btPairCachingGhostObject>();
      ghost->setCollisionShape(zoneShape_.get());
      ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
      btTransform pose = btTransform::getIdentity();
      pose.setOrigin(btVector3(p.position.x, p.position.y, p.position.z));
      ghost->setWorldTransform(pose);
      // Triggers meet moving bodies only, as in our layer.
      world_.addCollisionObject(ghost.get(), btBroadphaseProxy::SensorTrigger,
                                btBroadphaseProxy::AllFilter & ~(btBroadphaseProxy::StaticFilter |
                                                                 btBroadphaseProxy::SensorTrigger));
      ghosts_.push_back(std::move(ghost));
    }
    AddJeep();
    for (int i = 0; i < 100; ++i) StepOnce();
  }

  // Bodies, ghosts and the vehicle are declared after world_ and so are destroyed before it. They
  // are taken out here so that the world is not left pointing at freed objects.
  ~BareScene() {
    world_.removeAction(vehicle_.get());
    // Removal shrinks the array, so walking from the back keeps the remaining indices valid.
    for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i)
      world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
  }

  void Lap() {
    chassis_->setWorldTransform(start_);
    chassis_->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    chassis_->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
  }

  void StepOnce() {
    for (int i = 0; i < 4; ++i) {
      // Engine force is set per wheel: 6500 × 0.3 / 4 = 487.5 on each of the four.
      vehicle_->applyEngineForce(driving_ ? 6500.0f * 0.3f / 4.0f : 0.0f, i);
      // Bullet takes the brake as an impulse limit per step, hence the factor Step: 250 × 0.02 / 4
      // = 1.25 per wheel.
      vehicle_->setBrake(driving_ ? 0.0f : 250.0f * Step / 4.0f, i);
      // Wheels 0 and 1 are the front pair in AddJeep's numbering.
      if (i < 2) vehicle_->setSteeringValue(driving_ ? 0.15f : 0.0f, i);
    }
    // With zero substeps Bullet advances once by exactly Step, with no time accumulator or
    // interpolation.
    world_.stepSimulation(Step, 0);
    // What our layer does after a step: read the body and every trigger's overlaps.
    benchmark::DoNotOptimize(chassis_->getWorldTransform());
    int overlaps = 0;
    for (const auto& ghost : ghosts_) overlaps += ghost->getNumOverlappingObjects();
    benchmark::DoNotOptimize(overlaps);
  }

 private:
  // A mass of 0 makes the body static. Moving the unique_ptr into statics_ afterwards leaves the
  // body's address, which the world holds, unchanged.
  void AddStatic(btCollisionShape* shape, const btVector3& origin) {
    btTransform pose = btTransform::getIdentity();
    pose.setOrigin(origin);
    auto body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, shape));
    body->setWorldTransform(pose);
    world_.addRigidBody(body.get());
    statics_.push_back(std::move(body));
  }

  void AddJeep() {
    chassisBox_ = std::make_unique<btBoxShape>(btVector3(0.9f, 0.4f, 2.0f));
    // A body's origin is its centre of mass, so the compound is what lets the box sit 0.25 m above
    // it.
    chassisShape_ = std::make_unique<btCompoundShape>();
    btTransform local = btTransform::getIdentity();
    local.setOrigin(btVector3(0.0f, 0.25f, 0.0f));
    chassisShape_->addChildShape(local, chassisBox_.get());
    btVector3 inertia;
    chassisShape_->calculateLocalInertia(1400.0f, inertia);
    chassis_ = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(1400.0f, nullptr, chassisShape_.get(), inertia));
    start_ = btTransform::getIdentity();
    start_.setOrigin(btVector3(0.0f, terrain_.HeightAt(0.0f, 0.0f) + 1.0f, 0.0f));
    chassis_->setWorldTransform(start_);
    // A sleeping chassis would make the parked case cheaper than the work it is meant to measure.
    chassis_->setActivationState(DISABLE_DEACTIVATION);
    world_.addRigidBody(chassis_.get());
    raycaster_ = std::make_unique<btDefaultVehicleRaycaster>(&world_);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 30.0f;
    tuning.m_suspensionCompression = 1.9f;
    tuning.m_suspensionDamping = 2.6f;
    tuning.m_frictionSlip = 1.6f;
    tuning.m_maxSuspensionTravelCm = 25.0f;
    // The limit for each wheel is four times the jeep's weight: 1400 × 9.81 × 4 = 54936 N.
    tuning.m_maxSuspensionForce = 1400.0f * 9.81f * 4.0f;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis_.get(), raycaster_.get());
    // Right is x, up is y and forward is z, matching the wheel positions below.
    vehicle_->setCoordinateSystem(0, 1, 2);
    for (int i = 0; i < 4; ++i) {
      // Even wheels are at negative x and the first two in front: wheel 0 is at (-0.85, 0.15,
      // 1.3), wheel 3 at (0.85, 0.15, -1.3).
      const btVector3 connection((i % 2 == 0 ? -0.85f : 0.85f), 0.15f, (i < 2 ? 1.3f : -1.3f));
      vehicle_->addWheel(connection, btVector3(0.0f, -1.0f, 0.0f), btVector3(-1.0f, 0.0f, 0.0f),
                         0.35f, 0.42f, tuning, i < 2);
    }
    world_.addAction(vehicle_.get());
  }

  // Declared first, so it outlives the heightfield shape that reads its heights.
  physics::TerrainData terrain_;
  bool driving_ = false;
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  // Must stay below the four parts it is built from: they are constructed before it and destroyed
  // after it.
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  btGhostPairCallback ghostPairs_;
  std::unique_ptr<btHeightfieldTerrainShape> heightfield_;
  std::unique_ptr<btBoxShape> propShape_;
  std::unique_ptr<btBoxShape> zoneShape_;
  std::unique_ptr<btBoxShape> chassisBox_;
  std::unique_ptr<btCompoundShape> chassisShape_;
  std::vector<std::unique_ptr<btRigidBody>> statics_;
  std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts_;
  std::unique_ptr<btRigidBody> chassis_;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  btTransform start_ = btTransform::getIdentity();
};

// The whole fixed step as the engine runs it: the car's controls, then the world's step.
// Argument 0: the jeep stands on the pad (both worlds do the same work, so the ratio is the
// layer's overhead); 1: it drives in circles (the two jeeps' dynamics differ a little).
void BM_LayerStep(benchmark::State& state) {
  LayerScene scene(state.range(0) != 0);
  int steps = 0;
  for (auto _ : state) {
    // The reset runs inside the timed loop, but only on every 500th step, so its cost is spread
    // thin.
    if (++steps % StepsPerLap == 0) scene.Lap();
    scene.car->FixedUpdate();
    scene.world.FixedStep(Step);
  }
}
BENCHMARK(BM_LayerStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One engine frame holding exactly one fixed step: the above plus the frame loop and the
// per-frame wheel update.
void BM_LayerFrame(benchmark::State& state) {
  LayerScene scene(true);
  int steps = 0;
  for (auto _ : state) {
    if (++steps % StepsPerLap == 0) scene.Lap();
    scene.engine.Frame(Step);
  }
}
BENCHMARK(BM_LayerFrame)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep(benchmark::State& state) {
  BareScene scene(state.range(0) != 0);
  int steps = 0;
  for (auto _ : state) {
    if (++steps % StepsPerLap == 0) scene.Lap();
    scene.StepOnce();
  }
}
BENCHMARK(BM_BareBulletStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Built on the first call and then shared by the two search benchmarks, which call it before their
// loops so that the build is not timed.
nav::RoutePlanner& Planner() {
  static nav::RoutePlanner planner = [] {
    nav::RoutePlanner p;
    physics::TerrainData terrain = LevelTerrain();
    for (int i = 0; i < 6; ++i) {
      const float x = -200.0f + 70.0f * static_cast<float>(i);
      // Odd strips are shifted by 60 m in z: strip 0 covers x -200 to -180 and z -180 to 120,
      // strip 1 covers x -130 to -110 and z -120 to 180.
      terrain.AddWater(
          {{x, -180.0f + (i % 2) * 60.0f}, {x + 20.0f, 120.0f + (i % 2) * 60.0f}, 50.0f});
    }
    nav::RoutePlannerSettings settings;
    settings.cellSizeM = 2.0f;  // 512 m / 2 m: 256 × 256 cells
    p.Build(terrain, settings);
    return p;
  }();
  return planner;
}

void BM_RoutePlannerCornerToCorner(benchmark::State& state) {
  nav::RoutePlanner& planner = Planner();
  std::vector<glm::vec3> corners;
  for (auto _ : state) {
    const bool found = planner.FindPath({-250.0f, 0.0f, -250.0f}, {250.0f, 0.0f, 250.0f}, &corners);
    benchmark::DoNotOptimize(found);
  }
  state.counters["cells"] = planner.width() * planner.depth();
  // Read after the loop, so this and the corner count describe the last search.
  state.counters["expanded"] = planner.lastExpanded();
  state.counters["corners"] = static_cast<double>(corners.size());
}
BENCHMARK(BM_RoutePlannerCornerToCorner)->Unit(benchmark::kMicrosecond);

// Following a moving destination: the grid stays, only the search runs again.
void BM_RoutePlannerReplan(benchmark::State& state) {
  nav::RoutePlanner& planner = Planner();
  std::vector<glm::vec3> corners;
  float z = -100.0f;
  for (auto _ : state) {
    // The goal moves 1.5 m per search, less than a 2 m cell. It runs from -98.5 up to 101, the
    // first value past 100, then jumps back to -100.
    z = z > 100.0f ? -100.0f : z + 1.5f;
    benchmark::DoNotOptimize(planner.FindPath({-150.0f, 0.0f, 0.0f}, {150.0f, 0.0f, z}, &corners));
  }
}
BENCHMARK(BM_RoutePlannerReplan)->Unit(benchmark::kMicrosecond);

void BM_RoutePlannerBuild(benchmark::State& state) {
  const physics::TerrainData terrain = LevelTerrain();
  for (auto _ : state) {
    // A new planner each time, so no build can reuse an earlier one's grid; its construction and
    // destruction are timed too.
    nav::RoutePlanner planner;
    planner.Build(terrain);
    benchmark::DoNotOptimize(planner.width());
  }
}
BENCHMARK(BM_RoutePlannerBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
