/*
 * Gives vehicle tests a small running world: an engine with physics, flat ground, and input and
 * settings that are reset around each test. A test builds a car with MakeJeep and then advances
 * time with Seconds or Drive; nothing moves between those calls.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_settings.h"

namespace trailhead::testing {

/// An engine with a physics world, flat terrain at y = 0 from z = −100 to 924 and a private
/// input state.
class VehicleTest : public ::testing::Test {
 protected:
  VehicleTest() {
    engine.AddSystem(&world);
    engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Test");
    engine::GameObject& ground = engine.CreateObject("Ground");
    ground.AddComponent<physics::TerrainCollider>().SetTerrain(
        std::make_shared<physics::TerrainData>(
            physics::TerrainData::Flat(33, 1024.0f, 0.0f, {-512.0f, -100.0f})));
    // Reads of the input now go to this fixture's own state, so the destructor must unbind it
    // before `input` is gone.
    input::Input::Bind(&input);
    vehicle::VehicleSettings::Reset();
  }
  ~VehicleTest() override {
    input::Input::Bind(nullptr);
    vehicle::VehicleSettings::Reset();
    engine.RemoveSystem(&world);
  }

  /// A jeep with a 1.8 × 0.8 × 4 m body, standing at `position` facing +Z.
  vehicle::CarController& MakeJeep(const vehicle::VehicleTuning& tuning = {},
                                   const glm::vec3& position = {0.0f, 0.8f, 0.0f}) {
    engine::GameObject& jeep = engine.CreateObject("Jeep");
    jeep.tag = "Player";
    jeep.transform.SetPosition(position);
    jeep.SetActive(false);  // so that the tuning is in place before the car wakes
    engine::GameObject& shell = engine.CreateObject("Shell", &jeep);
    // The box is 0.8 m high and centred 0.15 m up, so its underside is 0.25 m below the jeep's
    // origin, or 0.55 m above ground at the default position.
    shell.transform.SetLocalPosition({0.0f, 0.15f, 0.0f});
    shell.AddComponent<physics::BoxCollider>().SetSize({1.8f, 0.8f, 4.0f});
    auto& car = jeep.AddComponent<vehicle::CarController>();
    car.SetTuning(tuning);
    jeep.SetActive(true);
    return car;
  }

  void Seconds(double seconds, double framesPerSecond = 60.0) {
    // Rounds because the product can fall just short of a whole number: 0.29 × 100 is slightly
    // under 29, and cutting it off would lose a frame.
    const int frames = static_cast<int>(std::lround(seconds * framesPerSecond));
    for (int i = 0; i < frames; ++i) engine.Frame(1.0 / framesPerSecond);
  }

  void Drive(vehicle::CarController& car, float steer, float throttle, float brake,
             double seconds) {
    // The input isn't cleared afterwards, so the car is still being driven in later Seconds calls
    // until another input is set.
    car.SetInput(steer, throttle, brake, false);
    Seconds(seconds);
  }

  // Members are destroyed in reverse order: the engine goes first, while the world and the input
  // state still exist.
  input::InputState input;
  physics::PhysicsWorld world;
  engine::Engine engine;
};

}  // namespace trailhead::testing
