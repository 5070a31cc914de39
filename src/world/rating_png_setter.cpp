#include "world/rating_png_setter.h"

namespace trailhead::world {

void RatingPngSetter::OnEnable() {
  if (!ratingImage) return;
  ratingImage->fillAmount = std::uniform_real_distribution<float>(MinFill, MaxFill)(random_);
}

}  // namespace trailhead::world
