#pragma once

namespace trailhead::vehicle {

/// The on-screen steering methods a phone offers, numbered as the game stores them.
enum class MobileControllerType { TouchScreen = 0, GyroTilt = 1, SteeringWheel = 2, Joystick = 3 };

/// The vehicle package's shared settings. One object for the process, like the package's own
/// settings asset: it holds player preferences that the game's settings screen re-applies
/// from the store whenever it starts, so no engine needs its own copy. Main thread only.
struct VehicleSettings {
  /// A `MobileControllerType` value (0..3); others read as touch-screen buttons.
  int mobileControllerType = 0;
  /// Steering per g of sideways tilt in gyro mode, and the tilt ignored around level.
  float gyroSensitivity = 2.5f;
  float gyroDeadZoneG = 0.04f;

  /// `mobileControllerType` as the enumeration.
  MobileControllerType controllerType() const {
    return mobileControllerType >= 0 && mobileControllerType <= 3
               ? static_cast<MobileControllerType>(mobileControllerType)
               : MobileControllerType::TouchScreen;
  }

  /// The shared object. Tests put back what they change with `Reset`.
  static VehicleSettings& Shared();
  /// Back to the defaults.
  static void Reset();
};

}  // namespace trailhead::vehicle
