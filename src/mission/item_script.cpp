#include "mission/item_script.h"

#include "mission/game_manager.h"
#include "platform/physics/collider.h"
#include "progress/static_objects.h"

namespace trailhead::mission {

void ItemScript::OnTriggerExit(physics::Collider& other) {
  if (!other.CompareTag(progress::StaticObjects::PlayerTag)) return;
  if (GameManager* manager = GameManager::instance.get()) manager->MissionFail(0);
}

}  // namespace trailhead::mission
