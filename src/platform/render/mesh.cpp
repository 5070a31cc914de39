/*
 * Keeps a mesh's bounds and version in step with its vertices. MarkChanged forgets how many
 * vertices were covered, which makes MarkAppended rescan them from the first.
 */
#include "platform/render/mesh.h"

#include <algorithm>

namespace trailhead::render {

void Mesh::MarkChanged() {
  boundedVertices_ = 0;
  MarkAppended(0);
}

void Mesh::MarkAppended(std::size_t firstNewVertex) {
  ++version_;
  if (vertices.empty()) {
    bounds_ = {};
    boundedVertices_ = 0;
    return;
  }
  // Growing needs bounds that end exactly where the new vertices begin: with 8 covered, an append
  // from 8 scans only the rest.
  const bool grow = boundedVertices_ > 0 && boundedVertices_ == firstNewVertex &&
                    firstNewVertex <= vertices.size();
  const std::size_t from = grow ? firstNewVertex : 0;
  glm::vec3 low = grow ? bounds_.center - bounds_.extents : vertices.front().position;
  glm::vec3 high = grow ? bounds_.center + bounds_.extents : low;
  for (std::size_t i = from; i < vertices.size(); ++i) {
    low = glm::min(low, vertices[i].position);
    high = glm::max(high, vertices[i].position);
  }
  bounds_.center = (low + high) * 0.5f;
  bounds_.extents = (high - low) * 0.5f;
  bounds_.radius = glm::length(bounds_.extents);
  boundedVertices_ = vertices.size();
}

}  // namespace trailhead::render
