#pragma once

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "world/camera_rotate.h"

namespace trailhead::world {

/// A display turntable: `target` turns by itself, or follows the pointer while the display
/// that films it is dragged, and the camera pivot `camObj` eases toward the turntable's
/// rotation. Main thread only.
class CamRotate : public engine::Component {
 public:
  /// The camera pivot that follows the turntable.
  engine::Ref<engine::GameObject> camObj;
  /// The turntable.
  engine::Ref<engine::GameObject> target;
  /// Turning rate without a drag, degrees per second of scaled time about the turntable's up.
  float speed = 10.0f;
  /// The drag-to-orbit camera of the display: only its drags (those that start over the
  /// display) turn the turntable, so a drag elsewhere on the screen leaves it to its own
  /// turn. Without one, the turntable only turns by itself.
  engine::Ref<CameraRotate> orbit;

  /// Eases the pivot, then turns the turntable (engine hook, every frame).
  void Update() override;

 private:
  void Turn(float degrees);

  glm::vec2 prevPos_{0.0f};
  bool followed_ = false;  // the pointer turned it last frame
};

}  // namespace trailhead::world
