#include "platform/render/mesh.h"

#include <algorithm>

namespace trailhead::render {

void Mesh::MarkChanged() {
  ++version_;
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  glm::vec3 low = vertices.front().position;
  glm::vec3 high = low;
  for (const Vertex& vertex : vertices) {
    low = glm::min(low, vertex.position);
    high = glm::max(high, vertex.position);
  }
  bounds_.center = (low + high) * 0.5f;
  bounds_.extents = (high - low) * 0.5f;
  bounds_.radius = glm::length(bounds_.extents);
}

}  // namespace trailhead::render
