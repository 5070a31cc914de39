#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/nav/path_follower.h"

namespace trailhead::world {

/// A pedestrian on a path: stands idle while the player's vehicle is inside his trigger zone,
/// walks on from the same point when it leaves, and stops for good once the vehicle hits his
/// own collider. Needs a path follower and an animator (bool "idle") on its object. Main
/// thread only.
class PoliceManWalker : public engine::Component {
 public:
  /// The path follower of this object, found at start.
  engine::Ref<nav::PathFollower> m_splineMove;
  /// Set by the first hit of the vehicle; the zone is ignored from then on.
  bool isDead = false;

  /// Looks up the path follower (engine hook).
  void Start() override;
  /// The vehicle came close: stand idle (engine hook).
  void OnTriggerEnter(physics::Collider& other) override;
  /// The vehicle went away: walk on (engine hook).
  void OnTriggerExit(physics::Collider& other) override;
  /// The vehicle ran into him: stop for good (engine hook).
  void OnCollisionEnter(physics::Collision& collision) override;

 private:
  void SetIdle(bool idle) const;
};

}  // namespace trailhead::world
