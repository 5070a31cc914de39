#pragma once

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace trailhead::world {

/// A free-flying camera: WASD or arrows move it, E/Space and Q/C raise and lower it, Left
/// Shift doubles the speed, and dragging with the right pointer button looks around. Moves by
/// real time, so it flies on while the game is paused. Flies while enabled. Main thread only.
class CameraFlyController : public engine::Component {
 public:
  /// Metres per real second (doubled with Left Shift).
  float speed = 4.0f;

  /// Whether it is steering its camera now; the caller holds other keyboard users meanwhile.
  bool flying() const { return isActiveAndEnabled(); }
  /// Starts or stops flying (enables or disables the component).
  void SetFlying(bool flying) { SetEnabled(flying); }

  /// Stamps the real time (engine hook).
  void Awake() override;
  /// Stamps the real time again, so that the time it was off does not become one long move.
  void OnEnable() override;
  /// Moves and looks (engine hook, every frame).
  void Update() override;

 private:
  void Move();
  void Look();

  glm::vec2 mpStart_{0.0f};
  glm::vec3 originalRotation_{0.0f};
  float t_ = 0.0f;
};

}  // namespace trailhead::world
