#pragma once

#include <glm/glm.hpp>

namespace trailhead::ui {

/// Where text (or a block of laid-out children) sits in its rect.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

/// The anchor as fractions of the free space: x 0 left to 1 right, y 0 top to 1 bottom.
inline glm::vec2 AnchorFractions(TextAnchor anchor) {
  const int index = static_cast<int>(anchor);
  return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

}  // namespace trailhead::ui
