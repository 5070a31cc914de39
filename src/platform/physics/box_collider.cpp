/*
 * Builds a Bullet box from edge lengths and the object's scale.
 */
#include "platform/physics/box_collider.h"

#include "platform/physics/physics_detail.h"

namespace trailhead::physics {

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = glm::abs(size);
  MarkShapeDirty();
}

std::unique_ptr<detail::BuiltShape> BoxCollider::BuildShape(const glm::vec3& scale) const {
  auto built = std::make_unique<detail::BuiltShape>();
  // Bullet takes half extents, floored at 0.005 so no side vanishes: size 1 at scale 2 gives 1,
  // and a volume of 8.
  const glm::vec3 half = glm::max(size_ * scale * 0.5f, glm::vec3(0.005f));
  built->shape = std::make_unique<btBoxShape>(detail::ToBt(half));
  built->volume = 8.0f * half.x * half.y * half.z;
  return built;
}

}  // namespace trailhead::physics
