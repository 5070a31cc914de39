#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::promo {

/// The switch of the gameplay screen's cross-promotion: each time it is enabled it shows the
/// authored panel when the remote flag allows the cross-promotion, and hides it otherwise.
/// Main thread only.
class ShouldGamePlayNativeBeShown : public engine::Component {
 public:
  /// Authored: the cross-promotion panel of the gameplay screen.
  engine::Ref<engine::GameObject> customGamePlayNativePanel;

  void HideIcons();

 protected:
  void OnEnable() override;
};

}  // namespace trailhead::promo
