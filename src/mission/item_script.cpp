#include "mission/item_script.h"

#include "mission/game_manager.h"
#include "mission/m_car_controller.h"
#include "platform/physics/collider.h"
#include "progress/static_objects.h"

namespace trailhead::mission {

void ItemScript::OnTriggerExit(physics::Collider& other) {
  if (!other.CompareTag(progress::StaticObjects::PlayerTag)) return;
  GameManager* manager = GameManager::instance.get();
  if (manager == nullptr) return;
  // Parking stops the jeep dead, which can throw a load off after the delivery was made.
  if (manager->carController && manager->carController->isParked) return;
  manager->MissionFail(0);
}

}  // namespace trailhead::mission
