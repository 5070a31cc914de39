/*
 * Turns the player's passage through a trigger into the animator's "open" flag. Start has to find
 * the animator first; without one, both trigger hooks do nothing, and objects with another tag are
 * ignored.
 */
#include "mission/door_anim.h"

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "progress/static_objects.h"

namespace trailhead::mission {

void DoorAnim::Start() {
  animator = engine::Ref<engine::Animator>(gameObject().GetComponent<engine::Animator>());
}

void DoorAnim::OnTriggerEnter(physics::Collider& other) {
  if (animator && other.CompareTag(progress::StaticObjects::PlayerTag))
    animator->SetBool("open", true);
}

void DoorAnim::OnTriggerExit(physics::Collider& other) {
  if (animator && other.CompareTag(progress::StaticObjects::PlayerTag))
    animator->SetBool("open", false);
}

}  // namespace trailhead::mission
