#include "platform/render/frustum.h"

namespace trailhead::render {

Frustum Frustum::FromViewProjection(const glm::mat4& m) {
  // Rows of the matrix combine into the clip planes (Gribb and Hartmann).
  const glm::mat4 t = glm::transpose(m);
  Frustum frustum;
  frustum.planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (glm::vec4& plane : frustum.planes_) {
    const float length = glm::length(glm::vec3(plane));
    if (length > 0.0f) plane /= length;
  }
  return frustum;
}

bool Frustum::IntersectsSphere(const glm::vec3& center, float radius) const {
  for (const glm::vec4& plane : planes_) {
    if (glm::dot(glm::vec3(plane), center) + plane.w < -radius) return false;
  }
  return true;
}

}  // namespace trailhead::render
