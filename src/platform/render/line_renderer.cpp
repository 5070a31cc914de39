/*
 * Gives a line's points in world space, either copied as stored or each passed through the
 * object's transform.
 */
#include "platform/render/line_renderer.h"

#include "platform/engine/transform.h"

namespace trailhead::render {

std::vector<glm::vec3> LineRenderer::WorldPoints() const {
  if (useWorldSpace) return points;
  std::vector<glm::vec3> world;
  world.reserve(points.size());
  for (const glm::vec3& point : points) world.push_back(transform().TransformPoint(point));
  return world;
}

}  // namespace trailhead::render
