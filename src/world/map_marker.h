#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/render/camera.h"

namespace trailhead::world {

/// Keeps its UI object (a map marker) over `target` as a minimap camera sees it, by moving
/// the marker's anchors to the target's point in that camera's view. Main thread only.
class MapMarker final : public engine::Component {
 public:
  engine::Ref<render::Camera> camera;
  engine::Ref<engine::GameObject> target;

  /// Engine hook, each frame after the updates (so after the target and camera have moved):
  /// places the marker; does nothing without a camera, a target or a rect.
  void LateUpdate() override;
};

}  // namespace trailhead::world
