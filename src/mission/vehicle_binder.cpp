#include "mission/vehicle_binder.h"

#include "mission/game_manager.h"
#include "platform/engine/game_object.h"
#include "platform/vehicle/driving_input.h"

namespace trailhead::mission {

// Enabling on creation comes before the builder has set `manager`; `Start` comes after, so
// the first of the two that finds a manager subscribes, once.
void VehicleBinder::Listen() {
  GameManager* target = manager.get();
  if (target == nullptr || listeningTo_) return;
  const engine::Ref<VehicleBinder> self = this;
  listener_ = target->vehicleSpawned.AddListener([self](engine::GameObject& vehicle) {
    if (VehicleBinder* binder = self.get()) binder->Bind(vehicle);
  });
  listeningTo_ = target;
  if (target->vehicleObj) Bind(*target->vehicleObj);
}

void VehicleBinder::OnDisable() {
  if (GameManager* target = listeningTo_.get()) target->vehicleSpawned.RemoveListener(listener_);
  listeningTo_ = nullptr;
}

void VehicleBinder::Bind(engine::GameObject& vehicle) {
  if (touchControls) touchControls->target = vehicle.GetComponent<vehicle::DrivingInput>();
}

}  // namespace trailhead::mission
