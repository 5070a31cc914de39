#pragma once

#include "platform/physics/collider.h"

namespace trailhead::physics {

/// A box collider. Main thread only.
class BoxCollider final : public Collider {
 public:
  /// Edge lengths in the object's frame, metres (1 × 1 × 1 by default).
  const glm::vec3& size() const { return size_; }
  /// Rebuilds the shape at the next sync; contacts are kept.
  void SetSize(const glm::vec3& size);

 protected:
  std::unique_ptr<detail::BuiltShape> BuildShape(const glm::vec3& scale) const override;

 private:
  glm::vec3 size_{1.0f};
};

}  // namespace trailhead::physics
