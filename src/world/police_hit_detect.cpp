/*
 * Turns a collision with a player-tagged object into an animator trigger. Other collisions, and an
 * object without an animator, are ignored.
 */
#include "world/police_hit_detect.h"

#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collision.h"
#include "progress/static_objects.h"

namespace trailhead::world {

void PoliceHitDetect::OnCollisionEnter(physics::Collision& collision) {
  if (!collision.CompareTag(progress::StaticObjects::PlayerTag)) return;
  if (auto* animator = gameObject().GetComponent<engine::Animator>())
    animator->SetTrigger("isDead");
}

}  // namespace trailhead::world
