/*
 * Moves a texture offset on each frame and keeps only its fraction, so that it doesn't grow and
 * lose precision.
 */
#include "world/water_scroller.h"

#include "platform/engine/time.h"

namespace trailhead::world {

void WaterScroller::Update() {
  offset_ = glm::fract(offset_ + speed * engine::Time::deltaTime());
  material->SetTextureOffset("_MainTex", offset_);
}

}  // namespace trailhead::world
