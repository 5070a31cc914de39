/*
 * Builds a Bullet sphere and its volume from a radius and the object's scale.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <numbers>

#include "platform/physics/physics_detail.h"

namespace trailhead::physics {

void SphereCollider::SetRadius(float radius) {
  radius_ = std::abs(radius);
  MarkShapeDirty();
}

std::unique_ptr<detail::BuiltShape> SphereCollider::BuildShape(const glm::vec3& scale) const {
  auto built = std::make_unique<detail::BuiltShape>();
  // Radius 0.5 at scale (1, 3, 2) gives 1.5 m; the 5 mm floor keeps a zero radius from making an
  // empty shape.
  const float radius = std::max(radius_ * std::max({scale.x, scale.y, scale.z}), 0.005f);
  built->shape = std::make_unique<btSphereShape>(radius);
  built->volume = 4.0f / 3.0f * std::numbers::pi_v<float> * radius * radius * radius;
  return built;
}

}  // namespace trailhead::physics
