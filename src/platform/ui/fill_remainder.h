#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"

namespace trailhead::ui {

/// Keeps a second image over the unfilled part of a filled bar: `remainder` shows
/// 1 − `fill`'s amount (the amount taken as 0 to 1). With the remainder under the fill's own
/// object, the bar's track comes and goes with the bar. Main thread only.
class FillRemainder final : public engine::Component {
 public:
  /// The bar whose fill amount is followed.
  engine::Ref<Image> fill;
  /// The image that covers what the fill leaves; give it the opposite fill origin.
  engine::Ref<Image> remainder;

  /// Engine hook, each time the component becomes active and enabled: catches up at once.
  void OnEnable() override;
  /// Engine hook, every frame after all Updates, so that it sees this frame's fill.
  void LateUpdate() override;

 private:
  void Sync();
};

}  // namespace trailhead::ui
