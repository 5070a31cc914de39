#pragma once

#include "content/menu_widgets.h"
#include "frontend/vehicle_selection.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::content {

/// The notice over the vehicle selection when a jeep costs more than the wallet holds: CLOSE,
/// or GET COINS into the coin store. Built inactive. Main thread, while the menu scene is
/// being built.
engine::GameObject& BuildNotEnoughCashPanel(engine::GameObject& root,
                                            const widgets::Sprites& sprites,
                                            engine::Ref<frontend::VehicleSelection> selection);

}  // namespace trailhead::content
