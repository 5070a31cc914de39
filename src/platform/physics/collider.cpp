/*
 * Ties a collider's life and settings to the physics world. Enabling registers it, and disabling
 * or destroying unregisters it; in between, the setters store a value and mark the collider dirty
 * instead of touching Bullet objects. Bounds and the attached body are read back from the shared
 * ColliderState.
 */
#include "platform/physics/collider.h"

#include "platform/engine/game_object.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_detail.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace trailhead::physics {

Collider::Collider() : state_(std::make_unique<detail::ColliderState>()) {}

Collider::~Collider() {
  if (world_ != nullptr) world_->Unregister(*this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->Register(*this);
}

void Collider::OnDisable() {
  if (world_ != nullptr) world_->Unregister(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (world_ != nullptr) world_->MarkDirty(*this);
}

void Collider::SetTriggerLayers(unsigned layerMask) {
  if (triggerLayers_ == layerMask) return;
  triggerLayers_ = layerMask;
  // The mask matters only to a trigger. On a solid collider it is just stored, and SetTrigger
  // marks the collider dirty if it becomes one later.
  if (world_ != nullptr && isTrigger_) world_->MarkDirty(*this);
}

void Collider::SetMaterial(const PhysicMaterial& material) {
  material_ = material;
  if (world_ != nullptr) world_->MarkDirty(*this);
}

void Collider::SetCenter(const glm::vec3& center) {
  center_ = center;
  MarkShapeDirty();
}

void Collider::MarkShapeDirty() {
  // Set even without a world, so a change made while unregistered is still recorded.
  state_->shapeDirty = true;
  if (world_ != nullptr) world_->MarkDirty(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  return world_ != nullptr ? state_->owner : nullptr;
}

const std::string& Collider::tag() const { return gameObject().tag; }

bool Collider::CompareTag(std::string_view other) const { return gameObject().tag == other; }

// A collider with its own object is measured directly, one inside a body's compound through its
// child shape. With neither, the result is a zero box at the origin.
Bounds Collider::bounds() const {
  const detail::ColliderState& state = *state_;
  btVector3 min(0.0f, 0.0f, 0.0f);
  btVector3 max(0.0f, 0.0f, 0.0f);
  if (state.placement == detail::Placement::Own && state.object != nullptr) {
    state.object->getCollisionShape()->getAabb(state.object->getWorldTransform(), min, max);
  } else if (state.placement == detail::Placement::Compound && state.owner != nullptr &&
             state.childIndex >= 0) {
    const detail::BodyState& body = *state.owner->state_;
    if (body.compound != nullptr && state.childIndex < body.compound->getNumChildShapes()) {
      // The child's pose is relative to the body, so the body's transform comes first.
      const btTransform pose =
          body.body->getWorldTransform() * body.compound->getChildTransform(state.childIndex);
      body.compound->getChildShape(state.childIndex)->getAabb(pose, min, max);
    }
  }
  return {detail::ToGlm(min), detail::ToGlm(max)};
}

engine::GameObject& Collision::gameObject() const {
  // The body's object wins over the collider's own, which may be a different one.
  return otherBody != nullptr ? otherBody->gameObject() : other->gameObject();
}

engine::Transform& Collision::transform() const { return gameObject().transform; }

bool Collision::CompareTag(std::string_view tag) const { return gameObject().tag == tag; }

}  // namespace trailhead::physics
