#pragma once

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace trailhead::world {

/// Swings its object (a camera) slowly to and fro on a circle about `target`, always looking
/// at it, so that a menu backdrop feels alive without distracting. Real time, so that it goes
/// on while the game is paused. Main thread only.
class BackdropDrift final : public engine::Component {
 public:
  glm::vec3 target{6.0f, 2.5f, 10.0f};  // world position, metres
  float radius = 26.0f;                 // metres from the target, across the ground
  float height = 5.5f;                  // metres above the target
  float baseAngleDegrees = -112.0f;     // the middle of the swing, about the vertical
  float swingDegrees = 9.0f;            // to either side of the middle
  float periodSeconds = 40.0f;          // one swing there and back

  /// Engine hook, once before the first frame's update: places the camera, so that the first
  /// frame already shows the backdrop.
  void Start() override;
  /// Engine hook, each frame after the updates: moves the camera on the swing.
  void LateUpdate() override;

 private:
  void Place();
};

}  // namespace trailhead::world
