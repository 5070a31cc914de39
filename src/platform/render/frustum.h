#pragma once

#include <array>

#include <glm/glm.hpp>

namespace trailhead::render {

/// The six planes of a view volume, in world space, for culling. Any thread (a value).
class Frustum {
 public:
  /// From a view-projection matrix with GL clip space (-w..w on every axis).
  static Frustum FromViewProjection(const glm::mat4& viewProjection);
  /// True unless the sphere (world centre, radius in metres) is wholly outside a plane.
  bool IntersectsSphere(const glm::vec3& center, float radius) const;

 private:
  std::array<glm::vec4, 6> planes_{};  // xyz: inward unit normal, w: offset
};

}  // namespace trailhead::render
