/*
 * Builds the vehicle, level, not-enough-cash and store panels under one canvas and links them to
 * each other. The builders for vehicles, levels and the store also fill in the component
 * references of the result, which the later steps rely on. The links are set at the end, when all
 * four panels exist.
 */
#include "content/menu_selection_panels.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/level_definition.h"
#include "content/menu_level_panel.h"
#include "content/menu_not_enough_cash_panel.h"
#include "content/menu_store_panel.h"
#include "content/menu_vehicle_panel.h"
#include "content/vehicle_template.h"
#include "platform/engine/log.h"

namespace trailhead::content {
namespace {

using engine::GameObject;

// The vehicles in the order the gameplay scene creates them.
std::vector<VehicleDefinition> LoadVehicles(const std::filesystem::path& contentDir) {
  std::string error;
  std::vector<VehicleDefinition> definitions = LoadVehicleDefinitions(contentDir, &error);
  // A load error is logged and does not stop the menu: the definitions that were returned,
  // possibly none, are still used.
  if (!error.empty()) engine::Log::Error("vehicle selection: " + error);
  return definitions;
}

}  // namespace

SelectionPanels BuildSelectionPanels(GameObject& canvasRoot, const widgets::Sprites& sprites,
                                     const std::filesystem::path& contentDir) {
  SelectionPanels panels;
  const std::vector<VehicleDefinition> definitions = LoadVehicles(contentDir);
  // Creation order is draw order: the overlays above the panels they cover.
  GameObject& vehicles =
      BuildVehiclePanel(canvasRoot, sprites, definitions, panels.vehicleSelection);
  GameObject& levels = BuildLevelPanel(canvasRoot, sprites, contentDir, panels.levelSelection);
  // Takes the vehicle selection that BuildVehiclePanel has just filled in, so it cannot move ahead
  // of that call.
  GameObject& notice = BuildNotEnoughCashPanel(canvasRoot, sprites, panels.vehicleSelection);
  GameObject& store = BuildStorePanel(canvasRoot, sprites, panels.store);

  panels.vehicleSelectionPanel = &vehicles;
  panels.levelSelectionPanel = &levels;
  panels.notEnoughCashPanel = &notice;
  panels.storePanel = &store;
  // Lets the vehicle selection open the level choice and both overlays, and the level selection
  // lead back to the vehicles.
  panels.vehicleSelection->levelSelectionPanel = &levels;
  panels.vehicleSelection->notEnoughCashPanel = &notice;
  panels.vehicleSelection->storePanel = &store;
  panels.levelSelection->vehicleSelectionPanel = &vehicles;
  return panels;
}

}  // namespace trailhead::content
