#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::frontend {

/// Opens and closes the coin store overlay. Silent: its buttons play no sound.
/// Main thread only.
class Store : public engine::Component {
 public:
  engine::Ref<engine::GameObject> storePanel;

  void OpenStore();
  void CloseStore();
};

}  // namespace trailhead::frontend
