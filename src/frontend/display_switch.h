#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::frontend {

/// Keeps `display` (a 3D scene filmed for a panel, and its camera's work) active only while
/// this component's panel is shown. Main thread only.
class DisplaySwitch final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> display;

  /// Engine hook, each time the panel is shown: shows the display.
  void OnEnable() override;
  /// Engine hook, each time the panel is hidden or destroyed: hides the display.
  void OnDisable() override;
};

}  // namespace trailhead::frontend
