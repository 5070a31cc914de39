/*
 * Collects the tagged objects into a list that each call rebuilds from empty.
 */
#include "world/new_behaviour_script.h"

namespace trailhead::world {

void NewBehaviourScript::DoThis() {
  objs.clear();
  for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag(DestructiblePropTag))
    objs.emplace_back(object);
}

}  // namespace trailhead::world
