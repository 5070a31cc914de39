#pragma once

#include "platform/physics/collider.h"

namespace trailhead::physics {

/// A capsule collider along one of the object's axes. Main thread only.
class CapsuleCollider final : public Collider {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };

  /// Metres (0.5 by default).
  float radius() const { return radius_; }
  /// Rebuilds the shape at the next sync, as the two setters below do.
  void SetRadius(float radius);
  /// Overall length from cap to cap, metres (2 by default); never below twice the radius.
  float height() const { return height_; }
  void SetHeight(float height);
  /// The object axis the capsule lies along (Y by default).
  Axis direction() const { return direction_; }
  void SetDirection(Axis axis);

 protected:
  std::unique_ptr<detail::BuiltShape> BuildShape(const glm::vec3& scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Axis direction_ = Axis::Y;
};

}  // namespace trailhead::physics
