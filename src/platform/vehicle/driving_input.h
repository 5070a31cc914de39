#pragma once

#include "platform/engine/component.h"

namespace trailhead::vehicle {

class CarController;

/// Feeds the `CarController` on its object from the player: the keyboard (arrows or WASD,
/// space for the handbrake) and gamepads through `input::Input`, gyro tilt when the shared
/// settings ask for it, and the on-screen controls, which the UI layer hands in through
/// `SetTouchInput`. The strongest source wins on each axis. Pushing against the direction of
/// travel brakes first and reverses once nearly stopped. Main thread only.
class DrivingInput final : public engine::Component {
 public:
  /// While true the car gets no input (a free camera is flying on the same keys).
  bool hold = false;

  /// The on-screen controls' state, kept until changed: steer −1..1, throttle and brake 0..1.
  void SetTouchInput(float steer, float throttle, float brake, bool handbrake = false);
  /// Lets go of every on-screen control.
  void ClearTouchInput() { SetTouchInput(0.0f, 0.0f, 0.0f, false); }

  /// What was last handed to the car.
  float steer() const { return steer_; }
  float throttle() const { return throttle_; }
  float brake() const { return brake_; }
  bool handbrake() const { return handbrake_; }

  /// Reads the sources and sets the car's controls (engine hook, every frame).
  void Update() override;
  /// Leaves the car with neutral controls.
  void OnDisable() override;

 private:
  float TiltSteer() const;

  float touchSteer_ = 0.0f;
  float touchThrottle_ = 0.0f;
  float touchBrake_ = 0.0f;
  bool touchHandbrake_ = false;
  float steer_ = 0.0f;
  float throttle_ = 0.0f;
  float brake_ = 0.0f;
  bool handbrake_ = false;
};

}  // namespace trailhead::vehicle
