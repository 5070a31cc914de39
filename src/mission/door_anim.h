#pragma once

#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace trailhead::mission {

/// On a door with an animator and a trigger volume: "open" is true while the player's
/// vehicle is inside the volume. Main thread only.
class DoorAnim : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;

  /// Engine hooks: the animator is looked up on the same object at start.
  void Start() override;
  void OnTriggerEnter(physics::Collider& other) override;
  void OnTriggerExit(physics::Collider& other) override;
};

}  // namespace trailhead::mission
