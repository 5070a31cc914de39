#pragma once

#include "frontend/vehicle_selection.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"

namespace trailhead::frontend {

/// Shows `badge` over the jeep on display while the selection offers it for sale (its buy
/// button is up), with the jeep's price in `priceLabel`. Main thread only.
class VehicleLockBadge final : public engine::Component {
 public:
  engine::Ref<VehicleSelection> selection;
  engine::Ref<engine::GameObject> badge;
  engine::Ref<ui::Text> priceLabel;

  /// Engine hook, each frame after the updates (so after the selection has moved on).
  void LateUpdate() override;
};

/// A price with thousands separators: "45,000".
std::string GroupedPrice(int coins);

}  // namespace trailhead::frontend
