#pragma once

#include "platform/engine/component.h"

namespace trailhead::world {

/// Plays a pedestrian's death: every hit by the player's vehicle fires the trigger "isDead"
/// of the animator on its object. Main thread only.
class PoliceHitDetect : public engine::Component {
 public:
  /// Fires the death trigger when the other side is the vehicle (engine hook).
  void OnCollisionEnter(physics::Collision& collision) override;
};

}  // namespace trailhead::world
