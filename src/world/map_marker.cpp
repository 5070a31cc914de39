/*
 * Pins a UI rect to where a camera sees its target, held at the nearest edge when the target lies
 * outside the view.
 */
#include "world/map_marker.h"

#include <glm/glm.hpp>

#include "platform/engine/transform.h"
#include "platform/ui/rect_transform.h"

namespace trailhead::world {

void MapMarker::LateUpdate() {
  auto* rect = gameObject().GetComponent<ui::RectTransform>();
  if (!camera || !target || rect == nullptr) return;
  const glm::vec3 at = camera->WorldToViewportPoint(target->transform.position());
  // Viewport y runs down, UI anchors up.
  const glm::vec2 anchor = glm::clamp(glm::vec2(at.x, 1.0f - at.y), 0.0f, 1.0f);
  // Equal anchors make the rect a point anchor, so it keeps its own size.
  rect->anchorMin = rect->anchorMax = anchor;
}

}  // namespace trailhead::world
