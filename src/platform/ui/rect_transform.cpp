/*
 * Turns anchors, pivot, size and offset into rectangles. The setters only write the public fields;
 * `rect()` reads the stored layout, so it does not follow them until `StoreLayout` runs again.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

namespace trailhead::ui {

Rect Intersect(const Rect& a, const Rect& b) {
  const glm::vec2 lo = glm::max(a.min(), b.min());
  // Clamping to `lo` gives rectangles that do not meet a zero size instead of a negative one.
  const glm::vec2 hi = glm::max(lo, glm::min(a.max(), b.max()));
  return Rect::FromMinMax(lo, hi);
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
  anchorMin = anchor;
  anchorMax = anchor;
  pivot = anchor;
  sizeDelta = size;
  anchoredPosition = offset;
}

void RectTransform::FillParent(float inset) {
  SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  // Must follow `SetAnchors`, which zeroes `sizeDelta`.
  sizeDelta = glm::vec2(-2.0f * inset);
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  anchorMin = min;
  anchorMax = max;
  sizeDelta = glm::vec2(0.0f);
  anchoredPosition = glm::vec2(0.0f);
}

Rect RectTransform::ComputeLocalRect(const Rect& parent) const {
  const glm::vec2 lo = parent.min() + anchorMin * parent.size();
  const glm::vec2 hi = parent.min() + anchorMax * parent.size();
  const glm::vec2 size = (hi - lo) + sizeDelta;
  // With a parent 200 wide, anchors and pivot at 0.5 and a size of 100, the pivot lands at 100 and
  // the left edge at 50.
  const glm::vec2 pivotPoint = lo + (hi - lo) * pivot + anchoredPosition;
  const glm::vec2 origin = pivotPoint - pivot * size;
  return {origin.x, origin.y, size.x, size.y};
}

Rect RectTransform::rect() const {
  return {-pivot.x * localRect_.width, -pivot.y * localRect_.height, localRect_.width,
          localRect_.height};
}

}  // namespace trailhead::ui
