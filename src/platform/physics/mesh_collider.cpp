/*
 * Stores mesh data for a collider and turns it into a Bullet hull or triangle mesh when asked for
 * a shape. The setters only keep the data and mark the shape dirty; BuildShape scales a copy
 * later, so the stored vertices stay in the object's frame.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/physics/physics_detail.h"

namespace trailhead::physics {

void MeshCollider::SetConvexPoints(std::vector<glm::vec3> points) {
  vertices_ = std::move(points);
  indices_.clear();
  convex_ = true;
  MarkShapeDirty();
}

void MeshCollider::SetTriangleMesh(std::vector<glm::vec3> vertices,
                                   std::vector<std::uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  // Keeps whole triangles only: 8 indices become 8 / 3 * 3 = 6.
  indices_.resize(indices_.size() / 3 * 3);
  convex_ = false;
  MarkShapeDirty();
}

std::unique_ptr<detail::BuiltShape> MeshCollider::BuildShape(const glm::vec3& scale) const {
  auto built = std::make_unique<detail::BuiltShape>();
  if (vertices_.empty()) return built;
  glm::vec3 low = vertices_.front() * scale;
  glm::vec3 high = low;
  for (const glm::vec3& v : vertices_) {
    low = glm::min(low, v * scale);
    high = glm::max(high, v * scale);
  }
  // The volume is that of the bounding box, with each edge at least a centimetre so that a flat
  // mesh still has one.
  const glm::vec3 extent = glm::max(high - low, glm::vec3(0.01f));
  built->volume = extent.x * extent.y * extent.z;
  if (convex_) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (const glm::vec3& v : vertices_) hull->addPoint(detail::ToBt(v * scale), false);
    hull->recalcLocalAabb();
    built->shape = std::move(hull);
    return built;
  }
  for (std::uint32_t index : indices_) {
    if (index >= vertices_.size()) return built;  // malformed: no shape rather than a crash
  }
  if (indices_.empty()) return built;
  built->vertices.reserve(vertices_.size() * 3);
  for (const glm::vec3& v : vertices_) {
    const glm::vec3 s = v * scale;
    built->vertices.insert(built->vertices.end(), {s.x, s.y, s.z});
  }
  built->indices.assign(indices_.begin(), indices_.end());
  // Bullet keeps pointers into these two vectors instead of copying them, so they must be complete
  // here and stay unchanged afterwards.
  built->mesh = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(built->indices.size() / 3), built->indices.data(),
      static_cast<int>(3 * sizeof(int)), static_cast<int>(vertices_.size()), built->vertices.data(),
      static_cast<int>(3 * sizeof(btScalar)));
  built->shape = std::make_unique<btBvhTriangleMeshShape>(built->mesh.get(), true);
  return built;
}

}  // namespace trailhead::physics
