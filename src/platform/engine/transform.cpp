/*
 * Keeps each object's pose relative to its parent and derives the world pose by recursing up the
 * parent chain. World setters go the other way: they convert the value through the parent and end
 * in a local setter. The local setters count the write and mark the object and its descendants
 * dirty, so a pose change should go through them. No derived value is cached, so world reads cost
 * more the deeper the object sits.
 */
#include "platform/engine/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace trailhead::engine {

glm::quat EulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  // Yaw about Y, then pitch about X, then roll about Z.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEuler(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(q);
  // m = Ry * Rx * Rz; read the angles back out of its entries.
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  // Rounding can push the matrix entry just past 1, where asin gives NaN, hence the clamp. asin
  // spans only -90 to 90, so a pitch of 100 comes back as 80 with yaw and roll turned by 180.
  const float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  // Near a pitch of 90 or -90, yaw and roll turn about the same axis and can't be told apart. Roll
  // is then reported as 0 and yaw takes the whole turn: (90, 30, 10) reads back as (90, 20, 0).
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
  }
  glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    if (degrees[i] < 0.0f) degrees[i] += 360.0f;
  }
  return degrees;
}

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p != nullptr ? &p->transform : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // The world pose must be read before Reparent, because these getters go through whichever parent
  // is current.
  const glm::vec3 worldPosition = position();
  const glm::quat worldRotation = rotation();
  const glm::vec3 worldScale = lossyScale();
  Engine::Current()->Reparent(owner_, parent != nullptr ? &parent->gameObject() : nullptr);
  if (worldPositionStays) {
    SetPositionAndRotation(worldPosition, worldRotation);
    const glm::vec3 parentScale = parent != nullptr ? parent->lossyScale() : glm::vec3(1.0f);
    SetLocalScale(worldScale / parentScale);
  }
  // With the local pose kept, no setter has run, yet the world pose may have changed, so the move
  // is counted here.
  ++changeCount_;
  MarkPoseDirty();
}

void Transform::MarkPoseDirty() {
  // The early return relies on dirty parents having dirty children. A child cleared while its
  // parent stays dirty would be missed by the parent's next write.
  if (poseDirty_) return;
  poseDirty_ = true;
  for (const auto& child : owner_.children()) child->transform.MarkPoseDirty();
}

int Transform::childCount() const { return static_cast<int>(owner_.children().size()); }

Transform* Transform::GetChild(int index) const {
  const auto& children = owner_.children();
  if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
  return &children[static_cast<std::size_t>(index)]->transform;
}

Transform* Transform::Find(const std::string& childName) const {
  for (const auto& child : owner_.children()) {
    if (child->name == childName) return &child->transform;
  }
  return nullptr;
}

void Transform::SetLocalPosition(const glm::vec3& value) {
  localPosition_ = value;
  ++changeCount_;
  MarkPoseDirty();
}

void Transform::SetLocalRotation(const glm::quat& value) {
  localRotation_ = glm::normalize(value);
  ++changeCount_;
  MarkPoseDirty();
}

void Transform::SetLocalScale(const glm::vec3& value) {
  localScale_ = value;
  ++changeCount_;
  MarkPoseDirty();
}

glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  SetLocalRotation(EulerToQuat(degrees));
}

glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                    glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
  const Transform* p = parent();
  return p != nullptr ? p->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// The parent's scale and rotation act on the local offset too: local (1, 0, 0) under an unrotated
// parent at (5, 0, 0) with scale 2 gives (7, 0, 0).
glm::vec3 Transform::position() const {
  const Transform* p = parent();
  return p != nullptr ? p->TransformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  return p != nullptr ? p->rotation() * localRotation_ : localRotation_;
}

// Multiplies per axis and ignores rotation, so it is only approximate below a rotated child of an
// unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p != nullptr ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& value) {
  const Transform* p = parent();
  SetLocalPosition(p != nullptr ? p->InverseTransformPoint(value) : value);
}

void Transform::SetRotation(const glm::quat& value) {
  const Transform* p = parent();
  SetLocalRotation(p != nullptr ? glm::inverse(p->rotation()) * value : value);
}

void Transform::SetPositionAndRotation(const glm::vec3& worldPosition,
                                       const glm::quat& worldRotation) {
  SetPosition(worldPosition);
  SetRotation(worldRotation);
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool world) {
  const glm::quat delta = EulerToQuat(eulerDegrees);
  if (world) {
    // A delta on the left turns about the world axes; on the right, as below, about the object's
    // own axes.
    SetRotation(delta * rotation());
  } else {
    SetLocalRotation(localRotation_ * delta);
  }
}

void Transform::Translate(const glm::vec3& delta, bool world) {
  // A local delta is rotated but not scaled, so its length is in world units whatever the object's
  // scale.
  SetPosition(position() + (world ? delta : TransformDirection(delta)));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 direction = target - position();
  // Too short a direction can't be normalized reliably, so the rotation is left as it is.
  if (glm::length(direction) < 1e-6f) return;
  // quatLookAtLH points +Z at the direction, which is our forward.
  SetRotation(glm::quatLookAtLH(glm::normalize(direction), worldUp));
}

}  // namespace trailhead::engine
