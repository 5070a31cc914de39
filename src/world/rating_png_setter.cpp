/*
 * Picks a random image fill on enabling, or does nothing without an image.
 */
#include "world/rating_png_setter.h"

#include "platform/engine/random.h"

namespace trailhead::world {

void RatingPngSetter::OnEnable() {
  if (!ratingImage) return;
  ratingImage->fillAmount = engine::Random::Range(MinFill, MaxFill);
}

}  // namespace trailhead::world
