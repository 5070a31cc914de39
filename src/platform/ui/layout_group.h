#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_anchor.h"

namespace trailhead::ui {

/// Space kept free inside a layout group's rect, canvas units.
struct RectOffset {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

/// Places its object's active children (those with a RectTransform, in sibling order)
/// instead of their anchors. The children keep their own scale. Main thread only.
class LayoutGroup : public engine::Component {
 public:
  RectOffset padding;
  /// Where the block of children sits when it is smaller than the padded rect.
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  /// The rect of each child inside `content` (the group's rect, in the children's local
  /// units), one per entry of `children`, appended to `out`. Called by the canvas layout.
  virtual void Arrange(const Rect& content, const std::vector<RectTransform*>& children,
                       std::vector<Rect>& out) const = 0;

 protected:
  /// The padded area, canvas units, y up.
  Rect Inner(const Rect& content) const;
  /// Offset that aligns a block of `block` size inside `area` (from its top-left corner,
  /// x right, y down).
  glm::vec2 AlignOffset(glm::vec2 area, glm::vec2 block) const;
};

/// Cells of one size in rows and columns, like a level-select grid.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  glm::vec2 cellSize{100.0f, 100.0f};
  glm::vec2 spacing{0.0f};
  Corner startCorner = Corner::UpperLeft;
  /// Horizontal: fill a row, then the next one; Vertical: fill a column first.
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void Arrange(const Rect& content, const std::vector<RectTransform*>& children,
               std::vector<Rect>& out) const override;
};

/// A row (horizontal) or a column (vertical) of children at their own sizes (`sizeDelta`),
/// or sharing the length equally with `childForceExpand`.
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  /// Main axis: the children share the padded length equally; cross axis: they fill it.
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  void Arrange(const Rect& content, const std::vector<RectTransform*>& children,
               std::vector<Rect>& out) const override;

 protected:
  explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

}  // namespace trailhead::ui
