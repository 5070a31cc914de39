#pragma once

#include <functional>
#include <vector>

#include "content/menu_widgets.h"
#include "content/vehicle_template.h"
#include "frontend/vehicle_selection.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::content {

using VehicleAction = void (frontend::VehicleSelection::*)();

/// A button action that calls `operation` on the vehicle selection, while it exists.
std::function<void()> OnVehicles(engine::Ref<frontend::VehicleSelection> selection,
                                 VehicleAction operation);

/// The vehicle choice: the 3D display of every jeep (one per definition, in order) in a frame
/// with the previous and next arrows, and a card with the jeep's name, stats and its buy or
/// select button; coins and the store at the top right. Built inactive; `selectionOut` gets
/// its controller. Main thread, while the menu scene is being built.
engine::GameObject& BuildVehiclePanel(engine::GameObject& root, const widgets::Sprites& shared,
                                      const std::vector<VehicleDefinition>& definitions,
                                      engine::Ref<frontend::VehicleSelection>& selectionOut);

}  // namespace trailhead::content
