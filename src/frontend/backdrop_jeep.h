#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::frontend {

/// Shows the player's current jeep in the menu's backdrop: of `models` (one per vehicle index)
/// only the stored current vehicle's is active, so that a jeep bought or chosen in the vehicle
/// selection is parked there as soon as it is chosen. Main thread only.
class BackdropJeep final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> models;

  void Update() override;

 private:
  int shown_ = -2;
};

}  // namespace trailhead::frontend
