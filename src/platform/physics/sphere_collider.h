#pragma once

#include "platform/physics/collider.h"

namespace trailhead::physics {

/// A sphere collider; the object's largest scale axis scales the radius. Main thread only.
class SphereCollider final : public Collider {
 public:
  /// Metres (0.5 by default).
  float radius() const { return radius_; }
  /// Rebuilds the shape at the next sync; contacts are kept.
  void SetRadius(float radius);

 protected:
  std::unique_ptr<detail::BuiltShape> BuildShape(const glm::vec3& scale) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace trailhead::physics
