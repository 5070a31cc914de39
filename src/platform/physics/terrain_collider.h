#pragma once

#include <memory>

#include "platform/physics/collider.h"

namespace trailhead::physics {

class TerrainData;

/// The heightfield of a `TerrainData`, placed in its object's frame (keep that object
/// unscaled). The data is shared, not copied, and must not change while in use. Static only.
/// Main thread only.
class TerrainCollider final : public Collider {
 public:
  /// Builds the heightfield at the next sync.
  void SetTerrain(std::shared_ptr<const TerrainData> terrain);
  const std::shared_ptr<const TerrainData>& terrain() const { return terrain_; }
  /// Always true: triggers ignore it unless the world says otherwise.
  bool isTerrain() const override { return true; }

 protected:
  std::unique_ptr<detail::BuiltShape> BuildShape(const glm::vec3& scale) const override;
  glm::vec3 ShapeOffset(const glm::vec3& scale) const override;
  bool concave() const override { return true; }

 private:
  std::shared_ptr<const TerrainData> terrain_;
};

}  // namespace trailhead::physics
