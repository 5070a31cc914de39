/*
 * Stores a body's settings in plain fields and passes its motion on to a Bullet btRigidBody once a
 * physics world holds one. Setters for mass, damping, gravity, constraints and the like store the
 * value and mark the body dirty, for the world to pick up when it syncs. Velocity and force calls
 * go through Ready(), which runs a pending sync first. Queries use Live() and fall back on the
 * stored fields or the transform, so they also answer while the body is out of the world.
 */
#include "platform/physics/rigidbody.h"

#include "platform/engine/game_object.h"
#include "platform/physics/physics_detail.h"
#include "platform/physics/physics_world.h"

namespace trailhead::physics {

using detail::ToBt;
using detail::ToGlm;

Rigidbody::Rigidbody() = default;

// lastWorld_ is a raw pointer that can outlast its world, so the weak token is tested before the
// pointer is followed.
Rigidbody::~Rigidbody() {
  if (!lastWorldLife_.expired()) lastWorld_->Forget(*this);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->Register(*this);
}

void Rigidbody::OnDisable() {
  if (world_ != nullptr) world_->Unregister(*this);
}

bool Rigidbody::Live() const { return world_ != nullptr && state_ != nullptr && state_->inWorld; }

// While dirty is set, the Bullet body may not match the fields. Syncing first lets the caller's
// force or velocity act on the updated body. On false, callers must not touch state_->body.
bool Rigidbody::Ready() {
  if (world_ != nullptr && state_ != nullptr && state_->dirty) world_->SyncStructure();
  return Live();
}

bool Rigidbody::isSimulated() const { return Live(); }

void Rigidbody::MarkDirty() {
  if (world_ != nullptr) world_->MarkDirty(*this);
}

void Rigidbody::SetMass(float kilograms) {
  // Bullet reads a mass of 0 as a static body, so 0 and negative values become 0.0001 kg.
  mass_ = std::max(kilograms, 1e-4f);
  MarkDirty();
}

glm::vec3 Rigidbody::velocity() const {
  if (Live() && !isKinematic_) return ToGlm(state_->body->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& metresPerSecond) {
  // Kept in every case: while the body is kinematic or out of the world, this copy is what
  // velocity() returns.
  velocity_ = metresPerSecond;
  if (Ready() && !isKinematic_) {
    state_->body->setLinearVelocity(ToBt(metresPerSecond));
    state_->body->activate(true);
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (Live() && !isKinematic_) return ToGlm(state_->body->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& radiansPerSecond) {
  angularVelocity_ = radiansPerSecond;
  if (Ready() && !isKinematic_) {
    state_->body->setAngularVelocity(ToBt(radiansPerSecond));
    state_->body->activate(true);
  }
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (kinematic) {
    // These fields don't follow a dynamic body as it moves, so without the reset a body just made
    // kinematic would report an old speed.
    velocity_ = glm::vec3(0.0f);
    angularVelocity_ = glm::vec3(0.0f);
  }
  MarkDirty();
}

void Rigidbody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  MarkDirty();
}

void Rigidbody::SetDrag(float perSecond) {
  drag_ = std::max(perSecond, 0.0f);
  MarkDirty();
}

void Rigidbody::SetAngularDrag(float perSecond) {
  angularDrag_ = std::max(perSecond, 0.0f);
  MarkDirty();
}

void Rigidbody::SetConstraints(unsigned flags) {
  constraints_ = flags;
  MarkDirty();
}

glm::vec3 Rigidbody::centerOfMass() const {
  if (customCenterOfMass_) return *customCenterOfMass_;
  return state_ != nullptr ? state_->centerOfMass : glm::vec3(0.0f);
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
  customCenterOfMass_ = local;
  MarkDirty();
}

void Rigidbody::ResetCenterOfMass() {
  customCenterOfMass_.reset();
  MarkDirty();
}

void Rigidbody::SetSleepThreshold(float metresPerSecond) {
  sleepThreshold_ = std::max(metresPerSecond, 0.0f);
  MarkDirty();
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!Ready() || isKinematic_) return;
  btRigidBody& body = *state_->body;
  body.activate(true);
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass, so multiplying here cancels it: 3 m/s² on a 2 kg body is
      // applied as 6 N.
      body.applyCentralForce(ToBt(force * mass_));
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      body.applyCentralImpulse(ToBt(force * mass_));
      break;
  }
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                                   ForceMode mode) {
  if (!Ready() || isKinematic_) return;
  btRigidBody& body = *state_->body;
  body.activate(true);
  // Bullet expects the offset from the centre of mass in world axes, not the world point itself.
  const btVector3 arm = ToBt(worldPoint) - body.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      body.applyForce(ToBt(force), arm);
      break;
    case ForceMode::Acceleration:
      body.applyForce(ToBt(force * mass_), arm);
      break;
    case ForceMode::Impulse:
      body.applyImpulse(ToBt(force), arm);
      break;
    case ForceMode::VelocityChange:
      body.applyImpulse(ToBt(force * mass_), arm);
      break;
  }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!Ready() || isKinematic_) return;
  btRigidBody& body = *state_->body;
  body.activate(true);
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(ToBt(torque));
      break;
    case ForceMode::Acceleration:
      // Inverting the inverse tensor gives the inertia, and inertia times angular acceleration is
      // the torque that yields the requested rad/s².
      body.applyTorque(body.getInvInertiaTensorWorld().inverse() * ToBt(torque));
      break;
    case ForceMode::Impulse:
      body.applyTorqueImpulse(ToBt(torque));
      break;
    case ForceMode::VelocityChange:
      // setAngularVelocity takes its value as given, while Bullet's torque calls apply the angular
      // factor themselves. Without the product here, an axis with factor 0 would still gain spin.
      body.setAngularVelocity(body.getAngularVelocity() + ToBt(torque) * body.getAngularFactor());
      break;
  }
}

// Nothing moves yet: the target is only stored, and a later call replaces an earlier one.
void Rigidbody::MovePosition(const glm::vec3& position) { movePosition_ = position; }

void Rigidbody::MoveRotation(const glm::quat& rotation) {
  moveRotation_ = glm::normalize(rotation);
}

glm::vec3 Rigidbody::position() const { return transform().position(); }

glm::quat Rigidbody::rotation() const { return transform().rotation(); }

glm::vec3 Rigidbody::worldCenterOfMass() const {
  if (Live()) return ToGlm(state_->body->getCenterOfMassPosition());
  return position() + rotation() * centerOfMass();
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
  if (!Live()) return velocity_;
  const btRigidBody& body = *state_->body;
  return ToGlm(body.getVelocityInLocalPoint(ToBt(worldPoint) - body.getCenterOfMassPosition()));
}

bool Rigidbody::IsSleeping() const {
  return Live() && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  // A threshold of 0 means the body never sleeps, so the request is dropped.
  if (!Live() || isKinematic_ || sleepThreshold_ <= 0.0f) return;
  btRigidBody& body = *state_->body;
  // Cleared before the state changes, so that the body doesn't resume its old motion when it
  // wakes.
  body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
  body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
  body.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (Live()) state_->body->activate(true);
}

}  // namespace trailhead::physics
