#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/camera.h"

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
  const render::Camera* MainCamera();

  // The main camera changes only at cuts; searching the scene for it every frame cost about a
  // tenth of a headless frame.
  engine::Ref<render::Camera> camera_;
};

}  // namespace trailhead::world
