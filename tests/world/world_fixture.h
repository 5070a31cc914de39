#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mission/game_manager.h"
#include "mission/level_info.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/vehicle/car_controller.h"

namespace trailhead::testing {

/// Notes the frames in which its object was shown and hidden.
class ShowLog : public engine::Component {
 public:
  std::vector<int> shown;
  std::vector<int> hidden;
  void OnEnable() override { shown.push_back(engine::Time::frameCount()); }
  void OnDisable() override { hidden.push_back(engine::Time::frameCount()); }
};

/// A mission in the middle of its start: an engine with physics over flat ground at y = 0, a
/// level layout, a kinematic jeep at the origin, a hidden black cover and objective panel,
/// and a real mission controller that never starts (its component is disabled, so its own
/// mission start does not run) registered as the instance by hand.
class WorldTest : public ::testing::Test {
 protected:
  // Binary-exact, so that half a second is exactly 8 frames.
  static constexpr double FrameS = 1.0 / 16.0;

  WorldTest() {
    engine.AddSystem(&physicsWorld);
    engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Test");
    engine::GameObject& ground = engine.CreateObject("Ground");
    ground.AddComponent<physics::TerrainCollider>().SetTerrain(
        std::make_shared<physics::TerrainData>(
            physics::TerrainData::Flat(33, 1024.0f, 0.0f, {-512.0f, -512.0f})));

    engine::GameObject& managerObject = engine.CreateObject("GameManager");
    managerObject.SetActive(false);
    manager = &managerObject.AddComponent<mission::GameManager>();
    manager->SetEnabled(false);
    managerObject.SetActive(true);
    mission::GameManager::instance = manager;

    engine::GameObject& levelRoot = engine.CreateObject("Level");
    level = &levelRoot.AddComponent<mission::LevelInfo>();
    level->objective = "Drive";
    level->truckStartPos = &Point("TruckStartPos", {40.0f, 1.0f, -30.0f}, &levelRoot);
    level->truckStartPos->transform.SetRotation(engine::EulerToQuat({0.0f, 90.0f, 0.0f}));
    level->parkingPoint = &Point("ParkingPoint", {60.0f, 0.0f, 80.0f}, &levelRoot);
    level->parkingPoint->SetActive(false);
    manager->levelInfo = level;

    blackScreen = &Hidden("BlackScreen");
    manager->blackScreen = &blackScreen->gameObject();
    objectivePanel = &Hidden("ObjectivePanel");
    manager->objectivePanel = &objectivePanel->gameObject();

    jeep = &MakeJeep();
    manager->vehicleObj = jeep;
  }

  ~WorldTest() override {
    mission::GameManager::instance = nullptr;
    engine.RemoveSystem(&physicsWorld);
  }

  engine::GameObject& Point(const std::string& name, const glm::vec3& position,
                            engine::GameObject* parent = nullptr) {
    engine::GameObject& point = engine.CreateObject(name, parent);
    point.transform.SetPosition(position);
    return point;
  }

  /// A path object whose children are the given points, in order.
  engine::GameObject& Path(const std::string& name, const std::vector<glm::vec3>& points,
                           engine::GameObject* parent = nullptr) {
    engine::GameObject& path = engine.CreateObject(name, parent);
    for (std::size_t i = 0; i < points.size(); ++i)
      Point(name + " " + std::to_string(i + 1), points[i], &path);
    return path;
  }

  ShowLog& Hidden(const std::string& name) {
    engine::GameObject& object = engine.CreateObject(name);
    object.SetActive(false);
    return object.AddComponent<ShowLog>();
  }

  // Kinematic from the start, as the vehicle templates are, so that it can ride.
  engine::GameObject& MakeJeep() {
    engine::GameObject& object = engine.CreateObject("Jeep");
    object.tag = "Player";
    object.SetActive(false);
    engine::GameObject& chassis = engine.CreateObject("Chassis", &object);
    chassis.tag = "Player";
    chassis.AddComponent<physics::BoxCollider>().SetSize({1.8f, 0.8f, 4.0f});
    object.AddComponent<physics::Rigidbody>().SetKinematic(true);
    object.AddComponent<vehicle::CarController>();
    object.SetActive(true);
    return object;
  }

  physics::Rigidbody& JeepBody() const { return *jeep->GetComponent<physics::Rigidbody>(); }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(FrameS);
  }

  physics::PhysicsWorld physicsWorld;
  engine::Engine engine;
  mission::GameManager* manager = nullptr;
  mission::LevelInfo* level = nullptr;
  ShowLog* blackScreen = nullptr;
  ShowLog* objectivePanel = nullptr;
  engine::GameObject* jeep = nullptr;
};

}  // namespace trailhead::testing
