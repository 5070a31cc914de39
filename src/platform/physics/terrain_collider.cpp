/*
 * Turns shared terrain heights into a Bullet heightfield and works out where that shape sits.
 * SetTerrain only stores the data and marks the shape dirty; BuildShape and ShapeOffset read it
 * afterwards. Both take their limits from RangeOf, because the offset must undo the centring
 * Bullet applies to the same range.
 */
#include "platform/physics/terrain_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/physics/physics_detail.h"
#include "platform/physics/terrain.h"

namespace trailhead::physics {
namespace {

struct HeightRange {
  float min = 0.0f;
  float max = 0.0f;
};

// Bullet centres the field between its lowest and highest heights; a flat field gets some
// thickness so that its bounds are never empty.
HeightRange RangeOf(const TerrainData& terrain) {
  HeightRange range{terrain.minHeight() - terrain.origin.y, terrain.maxHeight() - terrain.origin.y};
  // A field flat at 3 becomes 2.5..3.5, so the middle that ShapeOffset uses stays at 3.
  if (range.max - range.min < 1e-3f) {
    range.min -= 0.5f;
    range.max += 0.5f;
  }
  return range;
}

}  // namespace

void TerrainCollider::SetTerrain(std::shared_ptr<const TerrainData> terrain) {
  terrain_ = std::move(terrain);
  MarkShapeDirty();
}

std::unique_ptr<detail::BuiltShape> TerrainCollider::BuildShape(const glm::vec3& /*scale*/) const {
  auto built = std::make_unique<detail::BuiltShape>();
  // One cell needs 2 x 2 samples. Bullet reads the heights through the raw pointer, so too short
  // an array would be read past its end.
  if (terrain_ == nullptr || terrain_->resolution < 2 ||
      terrain_->heights.size() < static_cast<std::size_t>(terrain_->resolution) *
                                     static_cast<std::size_t>(terrain_->resolution))
    return built;
  const HeightRange range = RangeOf(*terrain_);
  auto shape = std::make_unique<btHeightfieldTerrainShape>(
      terrain_->resolution, terrain_->resolution, terrain_->heights.data(), range.min, range.max, 1,
      false);
  // Bullet spaces samples one unit apart, so only X and Z are scaled to the cell size.
  shape->setLocalScaling(btVector3(terrain_->cellSizeM, 1.0f, terrain_->cellSizeM));
  shape->buildAccelerator();
  built->volume = terrain_->sizeM() * terrain_->sizeM() * (range.max - range.min);
  built->shape = std::move(shape);
  return built;
}

glm::vec3 TerrainCollider::ShapeOffset(const glm::vec3& /*scale*/) const {
  if (terrain_ == nullptr) return glm::vec3(0.0f);
  const HeightRange range = RangeOf(*terrain_);
  const float half = 0.5f * terrain_->sizeM();
  return terrain_->origin + glm::vec3(half, 0.5f * (range.min + range.max), half);
}

}  // namespace trailhead::physics
