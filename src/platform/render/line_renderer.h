#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace trailhead::render {

/// A polyline drawn as a flat band that turns to face the camera, unlit and fogged. Main
/// thread.
class LineRenderer : public engine::Component {
 public:
  std::vector<glm::vec3> points;  // world metres, or local to the object unless useWorldSpace
  float width = 0.2f;             // metres
  glm::vec4 color{1.0f};
  bool loop = false;  // joins the last point back to the first
  bool useWorldSpace = true;

  /// Replaces the points.
  void SetPositions(std::vector<glm::vec3> positions) { points = std::move(positions); }
  /// How many points there are.
  int positionCount() const { return static_cast<int>(points.size()); }
  /// The points in world space.
  std::vector<glm::vec3> WorldPoints() const;
};

}  // namespace trailhead::render
