/*
 * Turns radius, overall height and axis into a Bullet capsule with its volume; the setters only
 * mark the shape for rebuilding.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <numbers>

#include "platform/physics/physics_detail.h"

namespace trailhead::physics {

void CapsuleCollider::SetRadius(float radius) {
  radius_ = std::abs(radius);
  MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = std::abs(height);
  MarkShapeDirty();
}

void CapsuleCollider::SetDirection(Axis axis) {
  direction_ = axis;
  MarkShapeDirty();
}

std::unique_ptr<detail::BuiltShape> CapsuleCollider::BuildShape(const glm::vec3& scale) const {
  const int axis = static_cast<int>(direction_);
  // The radius scales with the two cross axes, the length with the capsule's own axis.
  const float along = scale[axis];
  // The modulo picks the other two axes: for Y (1) they are Z (2) and X (0).
  const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  const float radius = std::max(radius_ * across, 0.005f);
  // Bullet wants the length between the cap centres: height 2 and radius 0.5 leave 1. A height
  // below twice the radius gives 0, a sphere.
  const float cylinder = std::max(height_ * along - 2.0f * radius, 0.0f);
  auto built = std::make_unique<detail::BuiltShape>();
  switch (direction_) {
    case Axis::X:
      built->shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
      break;
    case Axis::Y:
      built->shape = std::make_unique<btCapsuleShape>(radius, cylinder);
      break;
    case Axis::Z:
      built->shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      break;
  }
  const float pi = std::numbers::pi_v<float>;
  // Cylinder plus the two caps, which make one sphere.
  built->volume = pi * radius * radius * (cylinder + 4.0f / 3.0f * radius);
  return built;
}

}  // namespace trailhead::physics
