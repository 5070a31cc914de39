#include "world/fly_toggle.h"

#include <SDL2/SDL_scancode.h>

#include "mission/game_manager.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/vehicle/driving_input.h"

namespace trailhead::world {

void FlyToggle::Update() {
  // The edge of the held key, so that a press is seen whichever frame part it landed in.
  const bool down = input::Input::GetKey(SDL_SCANCODE_F9);
  if (down && !wasDown_) Toggle();
  wasDown_ = down;
  if (flying_) KeepOthersOff();
}

void FlyToggle::OnDisable() {
  if (flying_) Toggle();
}

vehicle::DrivingInput* FlyToggle::Driving() {
  mission::GameManager* manager = mission::GameManager::instance.get();
  if (manager == nullptr || !manager->vehicleObj) return nullptr;
  return manager->vehicleObj->GetComponent<vehicle::DrivingInput>();
}

void FlyToggle::Toggle() {
  flying_ = !flying_;
  if (fly) fly->SetFlying(flying_);
  if (flying_) {
    followWas_ = follow && follow->enabled();
    introWas_ = intro && intro->enabled();
    KeepOthersOff();
    return;
  }
  if (follow && followWas_) follow->SetEnabled(true);
  if (intro && introWas_) intro->SetEnabled(true);
  if (vehicle::DrivingInput* driving = Driving()) driving->hold = false;
}

// The mission may switch the follow camera on or spawn a new jeep while the camera flies;
// what it asked for is remembered and given back on landing.
void FlyToggle::KeepOthersOff() {
  if (follow && follow->enabled()) {
    followWas_ = true;
    follow->SetEnabled(false);
  }
  if (intro && intro->enabled()) {
    introWas_ = true;
    intro->SetEnabled(false);
  }
  if (vehicle::DrivingInput* driving = Driving()) driving->hold = true;
}

}  // namespace trailhead::world
