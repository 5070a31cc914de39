/*
 * Merges keyboard, gamepad, touch and tilt into one set of controls each frame and hands it to the
 * CarController on the same object. Touch values arrive through SetTouchInput and stay stored
 * until Update combines them with the axes and the tilt. Update then uses the car's forward speed
 * to decide whether a push means throttle or brake.
 */
#include "platform/vehicle/driving_input.h"

#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_settings.h"

namespace trailhead::vehicle {
namespace {

// Below this speed a push against the motion reverses instead of braking.
constexpr float ReverseBelowKmh = 3.0f;

// Keeps the sign of the value with the largest magnitude: {0.4, -0.7} gives -0.7. On a tie the
// earlier value wins.
float Strongest(std::initializer_list<float> values) {
  float best = 0.0f;
  for (float v : values) {
    if (std::abs(v) > std::abs(best)) best = v;
  }
  return std::clamp(best, -1.0f, 1.0f);
}

}  // namespace

void DrivingInput::SetTouchInput(float steer, float throttle, float brake, bool handbrake) {
  touchSteer_ = std::clamp(steer, -1.0f, 1.0f);
  touchThrottle_ = std::clamp(throttle, 0.0f, 1.0f);
  touchBrake_ = std::clamp(brake, 0.0f, 1.0f);
  touchHandbrake_ = handbrake;
}

float DrivingInput::TiltSteer() const {
  const VehicleSettings& settings = VehicleSettings::Shared();
  if (settings.controllerType() != MobileControllerType::GyroTilt) return 0.0f;
  const float tilt = input::Input::acceleration().x;
  if (std::abs(tilt) < settings.gyroDeadZoneG) return 0.0f;
  return std::clamp(tilt * settings.gyroSensitivity, -1.0f, 1.0f);
}

void DrivingInput::Update() {
  CarController* car = gameObject().GetComponent<CarController>();
  if (car == nullptr) return;
  if (hold) {
    steer_ = throttle_ = brake_ = 0.0f;
    handbrake_ = false;
    car->SetInput(0.0f, 0.0f, 0.0f, false);
    return;
  }
  const float vertical =
      Strongest({input::Input::GetAxis("Vertical"), touchThrottle_ - touchBrake_});
  steer_ = Strongest({input::Input::GetAxis("Horizontal"), touchSteer_, TiltSteer()});
  const float speed = car->forwardSpeedKmh();
  // At 20 km/h forward, a vertical of -1 gives throttle 0 and brake 1; at 3 km/h or less the same
  // push gives throttle -1 and brake 0.
  const bool against =
      (vertical > 0.0f && speed < -ReverseBelowKmh) || (vertical < 0.0f && speed > ReverseBelowKmh);
  throttle_ = against ? 0.0f : vertical;
  brake_ = against ? std::abs(vertical) : 0.0f;
  const input::InputState& state = input::Input::state();
  handbrake_ = touchHandbrake_ || input::Input::GetKey(SDL_SCANCODE_SPACE) ||
               state.gamepadButtonHeld[SDL_CONTROLLER_BUTTON_A];
  car->SetInput(steer_, throttle_, brake_, handbrake_);
}

// The car holds its last controls until they are changed, so without this it would keep driving on
// them.
void DrivingInput::OnDisable() {
  if (CarController* car = gameObject().GetComponent<CarController>())
    car->SetInput(0.0f, 0.0f, 0.0f, false);
}

}  // namespace trailhead::vehicle
