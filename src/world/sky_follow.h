#pragma once

#include "platform/engine/component.h"

namespace trailhead::world {

/// Keeps its object (the clouds) over the main camera across the ground, its height unchanged,
/// so that the sky's pieces stay at the same distance wherever the camera goes, as a sky does.
/// Main thread only.
class SkyFollow final : public engine::Component {
 public:
  /// Engine hook, once before the first frame's update: moves over the camera at once.
  void Start() override;
  /// Engine hook, each frame after the updates (the cameras place themselves in theirs).
  void LateUpdate() override;

 private:
  void Follow();
};

}  // namespace trailhead::world
