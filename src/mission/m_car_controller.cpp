/*
 * Turns the vehicle's trigger contacts into mission progress, choosing the reaction by the tag of
 * the volume touched. Checkpoints move the level's start pose, water and finished parking are
 * passed on to the mission manager, and area volumes switch their content on and off. Parking runs
 * as a coroutine that entering a parking volume starts and leaving it cancels, with the manager's
 * fill bar holding its progress.
 */
#include "mission/m_car_controller.h"

#include <algorithm>

#include "mission/game_manager.h"
#include "mission/level_info.h"
#include "mission/sound_manager.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "progress/static_objects.h"

namespace trailhead::mission {
namespace {

using progress::StaticObjects;

engine::GameObject* FirstChild(engine::GameObject& object) {
  if (object.children().empty()) return nullptr;
  return object.children().front().get();
}

// Toggles the first child and not the volume itself, which has to stay active to report the later
// exit.
void SetChildActive(physics::Collider& volume, bool active) {
  if (engine::GameObject* content = FirstChild(volume.gameObject())) content->SetActive(active);
}

ui::Image* ParkingBar() {
  GameManager* manager = GameManager::instance.get();
  return manager != nullptr ? manager->parkingFillBar.get() : nullptr;
}

}  // namespace

void M_CarController::OnTriggerEnter(physics::Collider& other) {
  GameManager* manager = GameManager::instance.get();
  if (other.CompareTag(StaticObjects::AreaTriggerTag)) {
    SetChildActive(other, true);
  } else if (other.CompareTag("CheckPoint")) {
    if (SoundManager* sounds = SoundManager::instance.get();
        sounds != nullptr && sounds->soundsAudioSource)
      sounds->soundsAudioSource->PlayOneShot(sounds->chekpoint);
    if (manager != nullptr && manager->levelInfo)
      manager->levelInfo->truckStartPos = engine::Ref<engine::GameObject>(&other.gameObject());
    // Switching the checkpoint off makes it count once; the object still exists, so its transform
    // remains readable as the new start pose.
    other.gameObject().SetActive(false);
  } else if (other.CompareTag("Fail")) {
    // Nothing here clears the flag, so touching several water volumes reports the water once.
    if (isWaterEnter) return;
    isWaterEnter = true;
    if (manager != nullptr) manager->WaterEnter();
  } else if (other.CompareTag(StaticObjects::ParkingPointTag)) {
    if (!isParked && !parkingCoroutine.running())
      parkingCoroutine = StartCoroutine(ParkingRoutine());
  }
}

void M_CarController::OnTriggerExit(physics::Collider& other) {
  if (other.CompareTag(StaticObjects::AreaTriggerTag)) {
    SetChildActive(other, false);
  } else if (other.CompareTag(StaticObjects::ParkingPointTag) ||
             other.CompareTag(StaticObjects::PickPointTag)) {
    CancelParking();
  }
}

void M_CarController::CancelParking() {
  if (ui::Image* bar = ParkingBar()) {
    // The fill must go back to zero, because the routine takes a full bar as parking done.
    bar->fillAmount = 0.0f;
    bar->gameObject().SetActive(false);
  }
  if (parkingCoroutine.running()) StopCoroutine(parkingCoroutine);
  parkingCoroutine = {};
}

engine::Routine M_CarController::ParkingRoutine() {
  if (ui::Image* bar = ParkingBar()) bar->gameObject().SetActive(true);
  // From an empty bar, the first pass fills 0 to 1 and waits a frame, and the second sees 1 >=
  // 0.99 and leaves the loop. Without a bar, the vehicle counts as parked at once.
  for (;;) {
    ui::Image* bar = ParkingBar();
    if (bar == nullptr || bar->fillAmount >= 0.99f) break;
    // The fill is held within the bar's range, so one step fills it whole.
    bar->fillAmount = std::clamp(bar->fillAmount + 1.0f, 0.0f, 1.0f);
    co_await engine::NextFrame{};
  }
  parkingCoroutine = {};
  // Set before the manager is told, so code it calls already sees the vehicle as parked.
  isParked = true;
  if (GameManager* manager = GameManager::instance.get()) manager->TruckParked();
}

void M_CarController::Update() {
  if (!input::Input::GetKeyDown(SDL_SCANCODE_M)) return;
  GameManager* manager = GameManager::instance.get();
  if (manager == nullptr || !manager->levelInfo || !manager->levelInfo->truckEndPos) return;
  const engine::Transform& end = manager->levelInfo->truckEndPos->transform;
  transform().SetPositionAndRotation(end.position(), end.rotation());
}

}  // namespace trailhead::mission
