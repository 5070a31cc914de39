#pragma once

#include <memory>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/component.h"

namespace trailhead::physics {

class PhysicsWorld;

namespace detail {
struct BodyState;
}

enum class ForceMode {
  Force,          // newtons, spread over the next step
  Acceleration,   // m/s², whatever the mass
  Impulse,        // N·s, at once
  VelocityChange  // m/s, at once, whatever the mass
};

/// Axes a body may not move along or turn about (world axes), as bit flags.
namespace RigidbodyConstraints {
constexpr unsigned None = 0;
constexpr unsigned FreezePositionX = 1u << 1;
constexpr unsigned FreezePositionY = 1u << 2;
constexpr unsigned FreezePositionZ = 1u << 3;
constexpr unsigned FreezeRotationX = 1u << 4;
constexpr unsigned FreezeRotationY = 1u << 5;
constexpr unsigned FreezeRotationZ = 1u << 6;
constexpr unsigned FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr unsigned FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr unsigned FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

/// A simulated body. The colliders on its object and below it (down to the next body) form
/// its shape. Dynamic: the world moves it and writes its object's transform after each step;
/// writing that transform teleports it (velocity kept). Kinematic: it follows its object's
/// world pose (parents' motion included) at every step and pushes dynamic bodies. It may be
/// added and removed at run time; deactivated, it leaves the world and comes back at rest.
/// Units: kilograms, metres, seconds, radians. Main thread only.
class Rigidbody final : public engine::Component {
 public:
  /// A body's motion follows its pose (and drives it).
  bool followsPose() const final { return true; }
  Rigidbody();
  /// Leaves the world and drops the actions attached to it (a vehicle's).
  ~Rigidbody() override;

  /// Kilograms (1 by default).
  float mass() const { return mass_; }
  /// Applied at the next sync (or the next force).
  void SetMass(float kilograms);
  /// m/s, world space.
  glm::vec3 velocity() const;
  /// At once for a dynamic body (it wakes); kept for the release of a kinematic one.
  void SetVelocity(const glm::vec3& metresPerSecond);
  /// rad/s, world space.
  glm::vec3 angularVelocity() const;
  /// As SetVelocity.
  void SetAngularVelocity(const glm::vec3& radiansPerSecond);
  /// Moved by its transform instead of by forces.
  bool isKinematic() const { return isKinematic_; }
  /// Switches at run time; a body released from kinematic starts with the velocity last set
  /// while it was kinematic (zero if none).
  void SetKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  /// Whether the world's gravity pulls it (true by default).
  void SetUseGravity(bool useGravity);
  /// Linear damping, 1/s (0 by default): the speed falls by about drag × speed per second.
  float drag() const { return drag_; }
  /// Applied at the next sync.
  void SetDrag(float perSecond);
  /// Angular damping, 1/s (0.05 by default).
  float angularDrag() const { return angularDrag_; }
  /// Applied at the next sync.
  void SetAngularDrag(float perSecond);
  /// `RigidbodyConstraints` flags.
  unsigned constraints() const { return constraints_; }
  /// Applied at the next sync.
  void SetConstraints(unsigned flags);
  /// Centre of mass in the object's frame: the volume-weighted centre of the colliders unless
  /// set.
  glm::vec3 centerOfMass() const;
  /// Fixes the centre of mass (a car lowers it); applied at the next sync.
  void SetCenterOfMass(const glm::vec3& local);
  /// Back to the colliders' centre.
  void ResetCenterOfMass();
  /// Speed in m/s under which a resting body may fall asleep (0.15 by default); 0: never.
  float sleepThreshold() const { return sleepThreshold_; }
  /// Applied at the next sync.
  void SetSleepThreshold(float metresPerSecond);

  /// Forces act during the next physics step and are then cleared. Each wakes the body.
  /// Through the centre of mass, world space. Ignored while kinematic or not simulated.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  /// At a world point, so that it also turns the body.
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  /// World axes; N·m (Force), N·m·s (Impulse), rad/s² or rad/s for the mass-free modes.
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  /// Moves the body to a world pose at the next step: a kinematic body sweeps there (pushing
  /// what is in the way), a dynamic one is teleported there.
  void MovePosition(const glm::vec3& position);
  /// As MovePosition, for the rotation.
  void MoveRotation(const glm::quat& rotation);

  /// World pose of the object as of the last step.
  glm::vec3 position() const;
  /// World rotation of the object as of the last step.
  glm::quat rotation() const;
  /// Where the centre of mass is in the world now.
  glm::vec3 worldCenterOfMass() const;
  /// World velocity of a point attached to the body, m/s.
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;
  /// At rest and skipped by the solver until something touches or pushes it.
  bool IsSleeping() const;
  /// Stops it and puts it to sleep now (not for a body that never sleeps).
  void Sleep();
  void WakeUp();
  /// In a physics world now.
  bool isSimulated() const;
  /// The world this body is registered with, or nullptr.
  PhysicsWorld* world() const { return world_; }

  /// Joins the running engine's physics world (main thread, engine hook).
  void OnEnable() final;
  /// Leaves it; the colliders below it become static until it comes back.
  void OnDisable() final;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  void MarkDirty();
  bool Live() const;
  // Places a freshly added or changed body now, so that forces and velocities reach it.
  bool Ready();

  PhysicsWorld* world_ = nullptr;
  PhysicsWorld* lastWorld_ = nullptr;  // to drop its actions when the body dies while out
  std::weak_ptr<const void> lastWorldLife_;
  std::unique_ptr<detail::BodyState> state_;
  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  unsigned constraints_ = RigidbodyConstraints::None;
  std::optional<glm::vec3> customCenterOfMass_;
  float sleepThreshold_ = 0.15f;
  glm::vec3 velocity_{0.0f};  // while not simulated, and the release velocity of a kinematic
  glm::vec3 angularVelocity_{0.0f};
  std::optional<glm::vec3> movePosition_;
  std::optional<glm::quat> moveRotation_;
};

}  // namespace trailhead::physics
