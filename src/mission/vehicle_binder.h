#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/vehicle/touch_controls.h"

namespace trailhead::engine {
class GameObject;
}

namespace trailhead::mission {

class GameManager;

/// The jeep exists only once the mission has started: hands it to the on-screen controls that
/// drive it when `manager` raises `vehicleSpawned`. Main thread only.
class VehicleBinder final : public engine::Component {
 public:
  /// Authored: the mission controller that spawns the jeep, and the controls to bind.
  engine::Ref<GameManager> manager;
  engine::Ref<vehicle::TouchControls> touchControls;

  /// Engine hook, before the first `Update`: starts listening (the authored fields are set
  /// by then), and binds a jeep that is already there.
  void Start() override { Listen(); }
  /// Engine hook, each time it becomes active and enabled: listens again after a disable.
  void OnEnable() override { Listen(); }
  /// Engine hook, when disabled, deactivated or destroyed: stops listening.
  void OnDisable() override;

 private:
  void Listen();
  void Bind(engine::GameObject& vehicle);

  engine::Ref<GameManager> listeningTo_;
  engine::Event<engine::GameObject&>::Id listener_ = 0;
};

}  // namespace trailhead::mission
