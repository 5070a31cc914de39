#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"

namespace trailhead::world {

/// Shows a flattering random rating: each enabling sets the star strip's fill to a uniform
/// value in 0.83..1 (about 4.15 to 5 stars of 5). Main thread only.
class RatingPngSetter : public engine::Component {
 public:
  static constexpr float MinFill = 0.83f;
  static constexpr float MaxFill = 1.0f;

  /// The star strip; its fill method is authored.
  engine::Ref<ui::Image> ratingImage;

  /// Draws a new rating (engine hook).
  void OnEnable() override;
};

}  // namespace trailhead::world
