#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"

namespace trailhead::ads {

/// A button anywhere that opens the watch-video store, when there is one. Main thread only.
class WatchVideoStoreButtonClick : public engine::Component {
 public:
  /// Authored; when empty, the button on the same object.
  engine::Ref<ui::Button> _button;

 protected:
  /// Main thread, on waking: listens to the button.
  void Awake() override;
};

}  // namespace trailhead::ads
