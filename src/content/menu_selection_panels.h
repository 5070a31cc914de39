#pragma once

#include <filesystem>

#include "content/menu_widgets.h"
#include "frontend/level_selection.h"
#include "frontend/store.h"
#include "frontend/vehicle_selection.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::content {

/// The menu's vehicle choice (with its 3D display of every jeep), the not-enough-cash notice,
/// the coin store overlay and the level choice, built inactive under the canvas. The menu
/// wires the cross links it owns: `VehicleSelection::mainPanel`,
/// `LevelSelection::loadingPanel` (the two selection panels already point at each other).
struct SelectionPanels {
  engine::Ref<engine::GameObject> vehicleSelectionPanel;  // "VehicleSelectionPanel"
  engine::Ref<engine::GameObject> levelSelectionPanel;    // "LevelSelectionPanel"
  engine::Ref<engine::GameObject> notEnoughCashPanel;     // "NotEnoughCashPanel"
  engine::Ref<engine::GameObject> storePanel;             // "StorePanel"
  engine::Ref<frontend::VehicleSelection> vehicleSelection;
  engine::Ref<frontend::LevelSelection> levelSelection;
  engine::Ref<frontend::Store> store;
};

/// Builds the four panels (inactive) under `canvasRoot`, reading the vehicle and level files
/// from `contentDir`. Main thread, while the menu scene is being built.
SelectionPanels BuildSelectionPanels(engine::GameObject& canvasRoot,
                                     const widgets::Sprites& sprites,
                                     const std::filesystem::path& contentDir);

}  // namespace trailhead::content
