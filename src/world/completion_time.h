#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"

namespace trailhead::world {

/// On the completion screen: writes how long the mission took (the level's time less what was
/// left on the countdown, "m : ss") into `label` each time the screen shows. Main thread only.
class CompletionTime final : public engine::Component {
 public:
  engine::Ref<ui::Text> label;

  /// Engine hook.
  void OnEnable() override;
};

}  // namespace trailhead::world
