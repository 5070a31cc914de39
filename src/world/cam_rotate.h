#pragma once

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::world {

/// A display turntable: `target` turns by itself, or follows a drag of the primary pointer,
/// and the camera pivot `camObj` eases toward the turntable's rotation. Main thread only.
class CamRotate : public engine::Component {
 public:
  /// The camera pivot that follows the turntable.
  engine::Ref<engine::GameObject> camObj;
  /// The turntable.
  engine::Ref<engine::GameObject> target;
  /// Turning rate without a drag, degrees per second of scaled time about the turntable's up.
  float speed = 10.0f;

  /// Eases the pivot, then turns the turntable (engine hook, every frame).
  void Update() override;

 private:
  void Turn(float degrees);

  glm::vec2 prevPos_{0.0f};
};

}  // namespace trailhead::world
