#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/event_handlers.h"
#include "world/camera_rotate.h"

namespace trailhead::world {

/// Makes its UI object (an image of what `orbit` films) the drag area of a drag-to-orbit
/// camera: a drag that starts on it turns the camera, and any turntable that follows that
/// camera's drags, until it ends. Main thread only.
class DisplayDragArea final : public engine::Component,
                              public ui::BeginDragHandler,
                              public ui::DragHandler,
                              public ui::EndDragHandler {
 public:
  engine::Ref<CameraRotate> orbit;

  /// Event hook, when a press on this object has moved far enough to start a drag.
  void OnBeginDrag(ui::PointerEventData& data) override;
  /// Event hook, each frame the dragging pointer moves. The orbit reads the pointer itself;
  /// this only keeps the drag going to this object.
  void OnDrag(ui::PointerEventData& data) override;
  /// Event hook, when the dragging pointer is released.
  void OnEndDrag(ui::PointerEventData& data) override;
};

}  // namespace trailhead::world
