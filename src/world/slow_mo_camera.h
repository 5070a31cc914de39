#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::world {

/// Orbits its camera slowly around a target about the world's up axis, always looking at it:
/// the gameplay camera's view of the parked vehicle once a mission is complete. Main thread
/// only.
class SlowMoCamera : public engine::Component {
 public:
  /// In the gameplay scene the target is the mission's vehicle; elsewhere it is what the
  /// drag-to-orbit camera on the same object orbits.
  bool inGameplay = true;
  /// What is orbited. Outside gameplay without an orbit camera beside it, it stays as authored.
  engine::Ref<engine::GameObject> target;
  /// Orbit rate, degrees per second of scaled time (positive: clockwise seen from above).
  float speed = 12.0f;

  /// Takes the target: the vehicle in gameplay, else the orbit camera's (engine hook, once,
  /// before the first Update).
  void Start() override;
  /// Orbits and looks at the target (engine hook, every frame).
  void Update() override;

 private:
  void FindTarget();
};

}  // namespace trailhead::world
