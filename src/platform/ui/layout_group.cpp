/*
 * Computes the rectangles of a group's children for grids and for single rows or columns. Both
 * `Arrange` methods shrink the content by the padding, size the whole block of children, align
 * that block, then walk the children in order and append one rect each. Positions are measured
 * down from the top-left corner and flipped to y up only when a rect is appended. The grid ignores
 * the children's own sizes; the linear layout reads `sizeDelta`. The children themselves are not
 * changed.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>

namespace trailhead::ui {

Rect LayoutGroup::Inner(const Rect& content) const {
  return {content.x + padding.left, content.y + padding.bottom,
          content.width - padding.left - padding.right,
          content.height - padding.top - padding.bottom};
}

// The leftover space is split by the alignment fractions: 500 wide with a 300 block and a fraction
// of 0.5 gives 100. A block larger than the area gives a negative offset, so it overhangs.
glm::vec2 LayoutGroup::AlignOffset(glm::vec2 area, glm::vec2 block) const {
  return (area - block) * AnchorFractions(childAlignment);
}

void GridLayoutGroup::Arrange(const Rect& content, const std::vector<RectTransform*>& children,
                              std::vector<Rect>& out) const {
  const int count = static_cast<int>(children.size());
  if (count == 0) return;
  const Rect inner = Inner(content);
  const glm::vec2 step = cellSize + spacing;
  // n cells have only n - 1 gaps, so one gap is added to the length before dividing: 320 with
  // cells of 100 and gaps of 10 gives 330 / 110 = 3. A pitch of zero or less yields 1 instead of a
  // division by zero.
  auto fits = [](float length, float gap, float pitch) {
    // A hair of slack so that an exactly sized area is not one cell short from rounding.
    return pitch > 0.0f ? static_cast<int>(std::floor((length + gap + 0.001f) / pitch)) : 1;
  };
  int columns = 1;
  int rows = 1;
  if (constraint == Constraint::FixedColumnCount) {
    columns = std::max(1, constraintCount);
    // Integer division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
    rows = (count + columns - 1) / columns;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = std::max(1, constraintCount);
    columns = (count + rows - 1) / rows;
  } else if (startAxis == Axis::Horizontal) {
    columns = std::max(1, fits(inner.width, spacing.x, step.x));
    rows = (count + columns - 1) / columns;
  } else {
    rows = std::max(1, fits(inner.height, spacing.y, step.y));
    columns = (count + rows - 1) / rows;
  }
  const bool horizontal = startAxis == Axis::Horizontal;
  const int usedColumns = horizontal ? std::min(columns, count) : columns;
  const int usedRows = horizontal ? rows : std::min(rows, count);
  // Every pitch includes a gap, so the one after the last cell is taken off.
  const glm::vec2 block(static_cast<float>(usedColumns) * step.x - spacing.x,
                        static_cast<float>(usedRows) * step.y - spacing.y);
  const glm::vec2 offset = AlignOffset(inner.size(), block);
  const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
  for (int i = 0; i < count; ++i) {
    // With 3 columns filled by rows, child 3 gets column 0 of row 1; starting from the right
    // mirrors it to column 2.
    int column = horizontal ? i % columns : i / rows;
    int row = horizontal ? i / columns : i % rows;
    if (fromRight) column = usedColumns - 1 - column;
    if (fromBottom) row = usedRows - 1 - row;
    const float left = inner.x + offset.x + static_cast<float>(column) * step.x;
    const float top = offset.y + static_cast<float>(row) * step.y;
    out.push_back({left, inner.y + inner.height - top - cellSize.y, cellSize.x, cellSize.y});
  }
}

void LinearLayoutGroup::Arrange(const Rect& content, const std::vector<RectTransform*>& children,
                                std::vector<Rect>& out) const {
  const std::size_t count = children.size();
  // Also keeps the unsigned `count - 1` from wrapping and the division by `count` from being by
  // zero.
  if (count == 0) return;
  const Rect inner = Inner(content);
  // Work in (main, cross) axes, measured from the top-left corner, y down.
  const int main = vertical_ ? 1 : 0;
  const int cross = 1 - main;
  const glm::vec2 area = inner.size();
  const bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
  const bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;
  const float gaps = spacing * static_cast<float>(count - 1);
  const float shared = std::max(0.0f, (area[main] - gaps) / static_cast<float>(count));

  std::vector<glm::vec2> sizes;
  sizes.reserve(count);
  float total = gaps;
  for (const RectTransform* child : children) {
    // `sizeDelta` may be negative on a stretched transform, as after `FillParent` with an inset.
    glm::vec2 size = glm::max(child->sizeDelta, glm::vec2(0.0f));
    if (expandMain) size[main] = shared;
    if (expandCross) size[cross] = area[cross];
    total += size[main];
    sizes.push_back(size);
  }
  const glm::vec2 fractions = AnchorFractions(childAlignment);
  // Children longer than the area make this negative, so with a centred alignment they overflow
  // both ends equally.
  float cursor = (area[main] - total) * fractions[main];
  for (const glm::vec2& size : sizes) {
    glm::vec2 topLeft(0.0f);
    topLeft[main] = cursor;
    topLeft[cross] = (area[cross] - size[cross]) * fractions[cross];
    cursor += size[main] + spacing;
    out.push_back(
        {inner.x + topLeft.x, inner.y + inner.height - topLeft.y - size.y, size.x, size.y});
  }
}

}  // namespace trailhead::ui
