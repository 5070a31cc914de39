#pragma once

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace trailhead::mission {

/// On the player's vehicle: reacts to the level's trigger volumes (area content, checkpoints,
/// water, parking and pick-up zones) and owns the parking fill. Main thread only.
class M_CarController : public engine::Component {
 public:
  engine::Coroutine parkingCoroutine;
  bool isParked = false;
  bool isWaterEnter = false;
  bool isCheckPoint = false;

  /// Engine hooks: trigger notifications after the physics step; the developer key M.
  void OnTriggerEnter(physics::Collider& other) override;
  void OnTriggerExit(physics::Collider& other) override;
  void Update() override;

 private:
  engine::Routine ParkingRoutine();
  void CancelParking();
};

}  // namespace trailhead::mission
