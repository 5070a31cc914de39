#pragma once

#include "platform/engine/component.h"

namespace trailhead::world {

/// A spinner: turns its own object about its local Z axis by a fixed angle every frame, so
/// that it spins faster at higher frame rates. Main thread only.
class RotatingUI : public engine::Component {
 public:
  /// Degrees per frame, not per second.
  float rotationSpeed = 0.1f;

  /// Turns the object by one step (engine hook).
  void Update() override;
};

}  // namespace trailhead::world
