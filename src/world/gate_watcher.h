#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"

namespace trailhead::physics {
class Collider;
}

namespace trailhead::world {

/// Shows on a label whether the player's jeep (a collider tagged "Player", or one on a body
/// tagged so) is inside the trigger on its own object. Main thread only.
class GateWatcher final : public engine::Component {
 public:
  /// Authored: where the state is written.
  engine::Ref<ui::Text> label;

  /// Engine hooks, after the physics step in which a collider entered or left the trigger.
  void OnTriggerEnter(physics::Collider& other) override;
  void OnTriggerExit(physics::Collider& other) override;
  /// Engine hook, before the first `Update`: writes the initial state.
  void Start() override { Refresh(); }

 private:
  static bool IsPlayer(physics::Collider& other);
  void Refresh();

  // Compared by address only, never dereferenced.
  std::vector<const physics::Collider*> inside_;
};

}  // namespace trailhead::world
