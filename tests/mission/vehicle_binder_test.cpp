#include <gtest/gtest.h>

#include "mission/game_manager.h"
#include "mission/vehicle_binder.h"
#include "platform/engine/engine.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/touch_controls.h"

namespace trailhead::mission {
namespace {

using engine::GameObject;

// The gameplay scene's wiring without its mission start: the controller's spawn event is
// raised by hand, as `GameManager` raises it once it has placed the jeep.
class VehicleBinderTest : public ::testing::Test {
 protected:
  VehicleBinderTest() {
    engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Test");
    GameObject& root = engine.CreateObject("GameManager");
    manager = &root.AddComponent<GameManager>();
    controls = &engine.CreateObject("Touch Controls").AddComponent<vehicle::TouchControls>();
    binder = &root.AddComponent<VehicleBinder>();
    binder->manager = manager;
    binder->touchControls = controls;
    // The fields are set after the binder was enabled, as a scene builder sets them; it
    // listens from its Start. The controller's own start (the mission) is not wanted here.
    manager->SetEnabled(false);
    engine.Frame(1.0 / 60.0);
  }

  vehicle::DrivingInput& Spawn() {
    GameObject& jeep = engine.CreateObject("Jeep");
    auto& driving = jeep.AddComponent<vehicle::DrivingInput>();
    manager->vehicleObj = &jeep;
    manager->vehicleSpawned.Invoke(jeep);
    return driving;
  }

  engine::Engine engine;
  GameManager* manager = nullptr;
  vehicle::TouchControls* controls = nullptr;
  VehicleBinder* binder = nullptr;
};

TEST_F(VehicleBinderTest, TheSpawnedJeepIsHandedToTheControlsAtOnce) {
  EXPECT_FALSE(controls->target) << "nothing to drive before the mission starts";
  vehicle::DrivingInput& driving = Spawn();
  EXPECT_EQ(controls->target.get(), &driving) << "bound in the spawn itself, no frame needed";
}

TEST_F(VehicleBinderTest, ADisabledBinderStopsListeningAndCatchesUpWhenEnabled) {
  binder->SetEnabled(false);
  EXPECT_EQ(manager->vehicleSpawned.listenerCount(), 0);
  vehicle::DrivingInput& driving = Spawn();
  EXPECT_FALSE(controls->target);
  binder->SetEnabled(true);
  EXPECT_EQ(controls->target.get(), &driving) << "the jeep already there is bound on enable";
  EXPECT_EQ(manager->vehicleSpawned.listenerCount(), 1) << "one listener, however often enabled";
}

TEST_F(VehicleBinderTest, ADestroyedBinderLeavesNoListenerBehind) {
  engine.DestroyImmediate(*binder);
  EXPECT_EQ(manager->vehicleSpawned.listenerCount(), 0);
  Spawn();
  EXPECT_FALSE(controls->target);
}

}  // namespace
}  // namespace trailhead::mission
