/*
 * Keeps a list of the player colliders now in the trigger and rewrites the label after each
 * change. The label reads outside only once the last of them has left.
 */
#include "world/gate_watcher.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace trailhead::world {

void GateWatcher::OnTriggerEnter(physics::Collider& other) {
  if (!IsPlayer(other)) return;
  // A re-activated jeep enters again without having left, so count it once.
  if (std::find(inside_.begin(), inside_.end(), &other) == inside_.end()) inside_.push_back(&other);
  Refresh();
}

void GateWatcher::OnTriggerExit(physics::Collider& other) {
  // Needs no player check, because erasing a collider that was not listed changes nothing.
  std::erase(inside_, &other);
  Refresh();
}

bool GateWatcher::IsPlayer(physics::Collider& other) {
  physics::Rigidbody* body = other.attachedRigidbody();
  return other.CompareTag("Player") || (body != nullptr && body->gameObject().CompareTag("Player"));
}

void GateWatcher::Refresh() {
  if (label) label->text = inside_.empty() ? "Gate: outside" : "Gate: inside the gate";
}

}  // namespace trailhead::world
