#pragma once

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace trailhead::ui {

/// How a turned object's drawing is mapped, in window pixels (y down): p -> linear * p +
/// offset. An object whose transform is rotated draws its rotation as seen face-on (about z
/// it turns, about y it narrows like a coin spun on a table), about its pivot, its children
/// with it. Layout and hit-testing keep to the unturned rects.
struct UiSpin {
  glm::mat2 linear{1.0f};
  glm::vec2 offset{0.0f};

  bool identity() const { return linear == glm::mat2(1.0f) && offset == glm::vec2(0.0f); }
  glm::vec2 Apply(glm::vec2 p) const { return linear * p + offset; }
  /// This mapping after `turn` (window pixels, y down) about `pivot`.
  UiSpin Then(glm::vec2 pivot, const glm::mat2& turn) const {
    return {linear * turn, Apply(pivot - turn * pivot)};
  }
};

/// An axis-aligned rectangle. In canvas units `x, y` is the bottom-left corner and y points
/// up; in window pixels `x, y` is the top-left corner and y points down.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Edges included on the low side, excluded on the high side, so that neighbours never
  /// both hold a point.
  bool Contains(glm::vec2 point) const {
    return point.x >= x && point.y >= y && point.x < x + width && point.y < y + height;
  }
  bool empty() const { return width <= 0.0f || height <= 0.0f; }
  static Rect FromMinMax(glm::vec2 lo, glm::vec2 hi) {
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

/// The overlap of two rectangles (empty when they do not meet).
Rect Intersect(const Rect& a, const Rect& b);

/// Maps a node's local units into canvas units: canvas = origin + scale × local. Scales come
/// from the objects' `transform.localScale` (x and y), applied about each rect's pivot.
struct UiFrame {
  glm::vec2 origin{0.0f};
  glm::vec2 scale{1.0f};

  glm::vec2 Apply(glm::vec2 local) const { return origin + scale * local; }
  Rect Apply(const Rect& local) const {
    return Rect::FromMinMax(Apply(local.min()), Apply(local.max()));
  }
};

/// Where a UI object sits inside its parent's rect, like the well-known anchored layout:
/// anchors are fractions of the parent's rect ((0, 0) bottom left, (1, 1) top right),
/// `sizeDelta` is the size beyond the anchors' span, `anchoredPosition` moves the pivot away
/// from the anchors' reference point. Units are canvas units (1920 × 1080 reference), y up.
/// The computed values below are those of the last layout (each overlay fill and each event
/// pass lays out every active canvas). Main thread only.
class RectTransform : public engine::Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};

  /// Anchors both corners at one point of the parent (0..1 each) with this size, the pivot
  /// at the same point, placed `offset` away from it.
  void Place(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f));
  /// Stretches over the parent's rect, `inset` canvas units in from every edge.
  void FillParent(float inset = 0.0f);
  /// Stretches between two anchors with no extra size or offset.
  void SetAnchors(glm::vec2 min, glm::vec2 max);

  /// The rect this transform takes inside `parent` (both in the parent's local units).
  Rect ComputeLocalRect(const Rect& parent) const;

  /// Last layout: the rect relative to its pivot, local units (x, y = -pivot × size).
  Rect rect() const;
  /// Last layout: the rect in the parent's local units.
  const Rect& localRect() const { return localRect_; }
  /// Last layout: the rect in canvas units (scales applied), y up.
  const Rect& worldRect() const { return worldRect_; }
  /// Last layout: the rect in window pixels, top-left origin, y down.
  const Rect& pixelRect() const { return pixelRect_; }
  /// Whether a layout has placed this transform since it was last inactive.
  bool laidOut() const { return laidOut_; }

  /// Called by the canvas layout, main thread.
  void StoreLayout(const Rect& local, const Rect& world, const Rect& pixels) {
    localRect_ = local;
    worldRect_ = world;
    pixelRect_ = pixels;
    laidOut_ = true;
  }
  /// Engine hook: an inactive transform reads as not laid out until the next layout.
  void OnDisable() override { laidOut_ = false; }

 private:
  Rect localRect_;
  Rect worldRect_;
  Rect pixelRect_;
  bool laidOut_ = false;
};

}  // namespace trailhead::ui
