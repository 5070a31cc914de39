#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/collider.h"

namespace trailhead::physics {

/// A collider from mesh data: the convex hull of a point set (any body), or a triangle mesh
/// (static or kinematic only; ignored with a warning on a dynamic body). Main thread only.
class MeshCollider final : public Collider {
 public:
  /// Makes this the convex hull of `points` (object frame, metres).
  void SetConvexPoints(std::vector<glm::vec3> points);
  /// Makes this a triangle mesh; `indices` holds three vertex indices per triangle.
  void SetTriangleMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
  /// A hull (true) or a triangle mesh.
  bool convex() const { return convex_; }
  /// The points or vertices as given, object frame.
  const std::vector<glm::vec3>& vertices() const { return vertices_; }

 protected:
  std::unique_ptr<detail::BuiltShape> BuildShape(const glm::vec3& scale) const override;
  bool concave() const override { return !convex_; }

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<std::uint32_t> indices_;
  bool convex_ = true;
};

}  // namespace trailhead::physics
