#pragma once

// Bullet-side state of colliders and bodies. Only the physics sources and the bridge for the
// vehicle include this; game code sees the components alone.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace trailhead::engine {
class Transform;
}

namespace trailhead::physics {
class Collider;
class Rigidbody;

namespace detail {

/// Conversions between glm and Bullet; both use the same axes.
inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBt(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

enum class Role { Static, Trigger, Body };

/// What a Bullet collision object stands for; its user pointer points here.
struct ObjectInfo {
  Role role = Role::Static;
  Collider* collider = nullptr;  // Static and Trigger roles
  Rigidbody* body = nullptr;     // the Body role, or the body a trigger rides on
  bool kinematic = false;        // Body role only
  bool terrain = false;          // a terrain collider, or an object on the terrain layer
  int layer = 0;
  unsigned triggerMask = ~0u;  // Trigger role: the layers it meets
};

/// What a collision object stands for (nullptr for objects placed behind the world's back).
inline const ObjectInfo* InfoOf(const btCollisionObject* object) {
  return static_cast<const ObjectInfo*>(object->getUserPointer());
}

/// A collision shape with the data it points into. The shape goes first, its data after.
struct BuiltShape {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::unique_ptr<btCollisionShape> shape;
  float volume = 0.0f;  // cubic metres, for sharing a body's mass among its colliders
  ~BuiltShape() { shape.reset(); }
};

enum class Placement { None, Own, Compound };

/// A collider as placed in the world: its own collision object (static solids and every
/// trigger), or a child of a body's compound shape.
struct ColliderState {
  std::unique_ptr<BuiltShape> built;
  glm::vec3 builtScale{1.0f};
  bool shapeDirty = true;
  bool replace = true;  // material, trigger or layer changed: place it again
  Placement placement = Placement::None;
  bool placedAsTrigger = false;
  Rigidbody* owner = nullptr;
  std::unique_ptr<btCollisionObject> object;
  ObjectInfo info;
  std::uint64_t signature = 0;  // of the transform chain up to the root (own objects)
  int childIndex = -1;          // in the owner's compound
};

/// Hands a kinematic body the pose that its object has at the start of each step.
struct PoseMotionState final : btMotionState {
  btTransform pose = btTransform::getIdentity();
  /// Bullet reads the pose to move a kinematic body.
  void getWorldTransform(btTransform& out) const override { out = pose; }
  /// Dynamic bodies are read from Bullet directly after each step.
  void setWorldTransform(const btTransform& /*in*/) override {}
};

struct BodyState {
  PoseMotionState motion;
  btEmptyShape empty;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<Collider*> children;  // index = child index in the compound
  std::vector<std::uint64_t> childSignatures;
  glm::vec3 centerOfMass{0.0f};  // the body frame's origin in the object's frame
  ObjectInfo info;
  bool inWorld = false;
  bool dirty = true;
  bool placedKinematic = false;
  bool placedOnce = false;
  std::uint64_t signature = 0;
  glm::vec3 syncedPosition{0.0f};
  glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 stepStartVelocity{0.0f};
  ~BodyState() { body.reset(); }
};

/// A cheap fingerprint of the writes to a transform and its parents (up to `stop`,
/// exclusive): it changes whenever any of them is written or the chain is re-parented.
std::uint64_t ChainSignature(const engine::Transform& transform,
                             const engine::Transform* stop = nullptr);

}  // namespace detail
}  // namespace trailhead::physics
