/*
 * Looks up the jeep until it has one, then searches for the cargo loader, and rewrites the gauges
 * each frame from whatever it holds. Until there is a jeep the speed reads 0.
 */
#include "world/drive_gauges.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "mission/cargo_loader.h"
#include "mission/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/vehicle/car_controller.h"

namespace trailhead::world {

void DriveGauges::Update() {
  if (!jeep_) {
    if (mission::GameManager* manager = mission::GameManager::instance.get())
      jeep_ = manager->vehicleObj;
  }
  if (!lookedForCargo_ && jeep_) {
    // The level exists once the jeep does; a level without cargo has no loader.
    lookedForCargo_ = true;
    // The flag is already set here, so a level without a loader costs one search, not one per
    // frame.
    if (engine::Engine* engine = engine::Engine::Current())
      cargo_ = engine->FindObjectOfType<mission::CargoLoader>();
  }
  float kmh = 0.0f;
  if (jeep_) {
    if (const auto* car = jeep_->GetComponent<vehicle::CarController>()) kmh = car->speedKmh();
  }
  if (speedText) speedText->text = std::to_string(static_cast<int>(std::lround(kmh)));
  // At 60 km/h on a scale of 120 the ring is half full; the floor of 1 keeps a zero scale from
  // dividing by zero.
  if (speedRing) speedRing->fillAmount = std::clamp(kmh / std::max(fullScaleKmh, 1.0f), 0.0f, 1.0f);

  const bool hasCargo = cargo_ && !cargo_->pieces.empty();
  if (cargoBadge && cargoBadge->activeSelf() != hasCargo) cargoBadge->SetActive(hasCargo);
  if (hasCargo && cargoText) {
    // Empty references still count in the total, so five entries with two empty read "3/5".
    const auto aboard = std::count_if(cargo_->pieces.begin(), cargo_->pieces.end(),
                                      [](const auto& piece) { return static_cast<bool>(piece); });
    cargoText->text = std::to_string(aboard) + "/" + std::to_string(cargo_->pieces.size());
  }
}

}  // namespace trailhead::world
