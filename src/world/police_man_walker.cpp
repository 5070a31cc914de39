/*
 * Pauses and resumes a path follower as the player-tagged object enters and leaves the trigger
 * zone, with the idle flag set to match. A collision sets `isDead`, after which both zone handlers
 * return early, so leaving the zone can't restart the walk.
 */
#include "world/police_man_walker.h"

#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "progress/static_objects.h"

namespace trailhead::world {

void PoliceManWalker::Start() { m_splineMove = gameObject().GetComponent<nav::PathFollower>(); }

void PoliceManWalker::OnTriggerEnter(physics::Collider& other) {
  if (isDead || !other.CompareTag(progress::StaticObjects::PlayerTag)) return;
  engine::Log::Info("Pausing Spline");
  SetIdle(true);
  if (m_splineMove) m_splineMove->Pause(0.0f);
}

void PoliceManWalker::OnTriggerExit(physics::Collider& other) {
  if (isDead || !other.CompareTag(progress::StaticObjects::PlayerTag)) return;
  engine::Log::Info("Resuming Spline");
  SetIdle(false);
  if (m_splineMove) m_splineMove->Resume();
}

void PoliceManWalker::OnCollisionEnter(physics::Collision& collision) {
  if (!collision.CompareTag(progress::StaticObjects::PlayerTag)) return;
  isDead = true;
  // Covers a hit that comes while the path is still running; the exit handler, barred by `isDead`,
  // won't resume it.
  if (m_splineMove) m_splineMove->Pause(0.0f);
}

void PoliceManWalker::SetIdle(bool idle) const {
  if (auto* animator = gameObject().GetComponent<engine::Animator>())
    animator->SetBool("idle", idle);
}

}  // namespace trailhead::world
