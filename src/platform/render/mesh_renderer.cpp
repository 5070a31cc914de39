/*
 * Turns the mesh's local bounds into a world-space sphere, which shrinks to a point at the object
 * without a mesh.
 */
#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/engine/transform.h"

namespace trailhead::render {

glm::vec4 MeshRenderer::WorldBoundingSphere() const {
  if (mesh == nullptr) return glm::vec4(transform().position(), 0.0f);
  const Bounds& bounds = mesh->bounds();
  const glm::vec3 scale = glm::abs(transform().lossyScale());
  // The largest axis covers uneven scaling: scale (1, -3, 2) turns radius 2 into 6.
  const float largest = std::max({scale.x, scale.y, scale.z});
  return {transform().TransformPoint(bounds.center), bounds.radius * largest};
}

}  // namespace trailhead::render
