#pragma once

#include <array>
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/vehicle/vehicle_tuning.h"

class btRaycastVehicle;
struct btVehicleRaycaster;

namespace trailhead::physics {
class PhysicsWorld;
class Rigidbody;
}  // namespace trailhead::physics

namespace trailhead::vehicle {

/// The middle pair exists only on a six-wheeled car (`VehicleTuning::sixWheels`).
enum class WheelPosition {
  FrontLeft = 0,
  FrontRight = 1,
  RearLeft = 2,
  RearRight = 3,
  MiddleLeft = 4,
  MiddleRight = 5
};

/// A four- or six-wheeled car on Bullet's raycast vehicle. Its object carries (or is given) the
/// chassis `Rigidbody`; the chassis colliders sit on it or below it. The wheel objects are
/// children whose positions give the wheel centres with the suspension fully hanging; the
/// car creates them from the tuning when none are set before it wakes. Every frame it moves
/// them with the suspension and turns them by the steering and the roll — incrementally, so
/// that other code may turn them as well. Axes: +Z forward, +X right, +Y up. Main thread only.
class CarController final : public engine::Component {
 public:
  CarController();
  /// Takes the raycast vehicle out of the physics world.
  ~CarController() override;

  /// How it drives (the vehicle file's physics values).
  const VehicleTuning& tuning() const { return tuning_; }
  /// Takes effect at the next physics step (mass, centre of mass and wheels are rebuilt).
  void SetTuning(const VehicleTuning& tuning);

  /// Sets a wheel object before the car wakes (later: at the next rebuild). A middle wheel
  /// counts only on a six-wheeled car.
  void SetWheel(WheelPosition position, engine::GameObject* wheel);
  /// The wheel's transform, or nullptr before the car woke without wheels set.
  engine::Transform* wheel(WheelPosition position) const;
  engine::Transform* frontLeftWheel() const { return wheel(WheelPosition::FrontLeft); }
  engine::Transform* frontRightWheel() const { return wheel(WheelPosition::FrontRight); }
  engine::Transform* rearLeftWheel() const { return wheel(WheelPosition::RearLeft); }
  engine::Transform* rearRightWheel() const { return wheel(WheelPosition::RearRight); }

  /// The driver's controls, held until changed: steer −1 (left) .. 1 (right), throttle −1
  /// (reverse) .. 1, brake 0..1, handbrake on the rear wheels. Clamped.
  void SetInput(float steer, float throttle, float brake, bool handbrake);
  /// The controls as last set.
  float steerInput() const { return steer_; }
  float throttleInput() const { return throttle_; }
  float brakeInput() const { return brake_; }
  bool handbrakeInput() const { return handbrake_; }

  /// Stands the car upright on its current heading, lifted by the tuning's resetLiftM (and
  /// clear of the ground below), with every velocity zeroed; raises `onReset`.
  void ResetUpright();
  /// Raised at the end of every ResetUpright, main thread.
  engine::Event<> onReset;
  /// How many resets have happened; followers use it to tell a jump from a swerve.
  unsigned resetCount() const { return resetCount_; }

  /// The chassis body; valid while the car lives (it is added in Awake when missing).
  physics::Rigidbody& rigidbody();
  /// Speed along the car's forward axis, km/h, negative in reverse; and its magnitude.
  float forwardSpeedKmh() const;
  /// |forwardSpeedKmh()|.
  float speedKmh() const;
  /// Any wheel touches the ground (as of the last physics step).
  bool isGrounded() const;
  /// How many wheels the tuning gives the car: 4, or 6 with a middle pair.
  int wheelCount() const { return tuning_.sixWheels ? 6 : 4; }
  /// How many wheels touch the ground (0..wheelCount()).
  int groundedWheelCount() const;
  /// The front wheels' current steering angle, degrees, positive to the right.
  float steerAngleDeg() const { return steerDeg_; }

  /// Finds or adds the chassis body and creates missing wheels (engine hook, main thread).
  void Awake() override;
  /// Builds the raycast vehicle when needed and applies the controls before the step.
  void FixedUpdate() override;
  /// Moves and turns the wheel objects.
  void Update() override;
  /// Lets the car roll: no drive, no brake, while the component is off.
  void OnDisable() override;

 private:
  struct Wheel {
    engine::Ref<engine::GameObject> object;
    glm::vec3 restCentre{0.0f};  // in the chassis object's frame
    float lastSteer = 0.0f;      // radians, as last applied to the transform
    float lastRoll = 0.0f;
    bool created = false;  // made from the tuning, so it follows tuning changes
  };

  /// Creates the wheels the tuning asks for and none is set for, and takes every wheel's rest
  /// from where it stands (only the new ones' with `missingOnly`).
  void EnsureWheels(bool missingOnly = false);
  bool EnsureVehicle();
  void DropVehicle();
  void ApplyControls(float dt);
  void ApplyAntiRoll();
  void UpdateWheelVisuals();
  float DriveForce(float forwardKmh) const;
  float SteerLockDeg(float speedKmh) const;
  float GroundClearance() const;

  VehicleTuning tuning_;
  engine::Ref<physics::Rigidbody> body_;
  std::array<Wheel, 6> wheels_;
  physics::PhysicsWorld* world_ = nullptr;
  std::weak_ptr<const void> worldLife_;
  std::unique_ptr<btVehicleRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  const void* vehicleBody_ = nullptr;
  bool rebuild_ = true;
  float steer_ = 0.0f;
  float throttle_ = 0.0f;
  float brake_ = 0.0f;
  bool handbrake_ = false;
  float steerDeg_ = 0.0f;
  unsigned resetCount_ = 0;
};

}  // namespace trailhead::vehicle
