#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace trailhead::physics {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct BuiltShape;
struct ColliderState;
}  // namespace detail

/// Surface response of a collider. Bullet combines two surfaces by multiplying their values.
struct PhysicMaterial {
  float friction = 0.6f;    // Coulomb coefficient
  float bounciness = 0.0f;  // restitution, 0..1
};

/// An axis-aligned box in world space, metres.
struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  /// The box's middle.
  glm::vec3 center() const { return (min + max) * 0.5f; }
  /// Edge lengths, metres.
  glm::vec3 size() const { return max - min; }
  /// Whether the point lies inside or on the box.
  bool Contains(const glm::vec3& point) const {
    return glm::all(glm::greaterThanEqual(point, min)) && glm::all(glm::lessThanEqual(point, max));
  }
};

/// Base of every collider. A collider on an object with a `Rigidbody`, or below one in the
/// hierarchy, is part of that body (several form a compound body); a collider with no body
/// above it is static. A trigger reports `OnTriggerEnter`/`OnTriggerExit` instead of touching.
/// Set-up changes take effect at the next physics step (or raycast). Main thread only.
class Collider : public engine::Component {
 public:
  Collider();
  /// Leaves the physics world if still in it.
  ~Collider() override;

  /// A trigger reports overlaps and lets bodies through.
  bool isTrigger() const { return isTrigger_; }
  /// Switches between trigger and solid at run time. The contacts of the old kind end
  /// without a leave; overlaps of the new kind report anew.
  void SetTrigger(bool trigger);
  /// For a trigger: bit j set means it meets colliders on layer j (every layer by default,
  /// within what the layer matrix allows). A trigger that only waits for the vehicle skips
  /// the broadphase pairs of everything else that moves through it. Takes effect at the next
  /// sync; its current overlaps end without a leave.
  unsigned triggerLayers() const { return triggerLayers_; }
  void SetTriggerLayers(unsigned layerMask);
  /// Friction and bounciness; a body takes those of its first collider.
  const PhysicMaterial& material() const { return material_; }
  /// Takes effect at the next sync; contacts are kept.
  void SetMaterial(const PhysicMaterial& material);
  /// Offset of the shape in the object's frame, metres (scaled with the object).
  const glm::vec3& center() const { return center_; }
  /// Moves the shape at the next sync; contacts are kept.
  void SetCenter(const glm::vec3& center);

  /// The body this collider belongs to as of the last physics step, or nullptr (static).
  Rigidbody* attachedRigidbody() const;
  /// The tag of this collider's own object.
  const std::string& tag() const;
  /// Whether this collider's own object has that tag.
  bool CompareTag(std::string_view tag) const;
  /// World bounds as the physics last placed the shape; a zero box before that.
  Bounds bounds() const;
  /// True for the heightfield of a terrain.
  virtual bool isTerrain() const { return false; }
  /// A collider's contacts follow its pose.
  bool followsPose() const final { return true; }

  /// Joins the running engine's physics world (main thread, engine hook).
  void OnEnable() final;
  /// Leaves it without any leave or touch event (main thread, engine hook).
  void OnDisable() final;

 protected:
  /// The shape in the object's frame at the given (absolute) scale. Main thread, at sync.
  virtual std::unique_ptr<detail::BuiltShape> BuildShape(const glm::vec3& scale) const = 0;
  /// Where the shape's origin sits in the object's frame at that scale.
  virtual glm::vec3 ShapeOffset(const glm::vec3& scale) const { return center_ * scale; }
  /// Concave shapes (triangle meshes, heightfields) can be static or kinematic only.
  virtual bool concave() const { return false; }
  /// Rebuilds the shape at the next sync.
  void MarkShapeDirty();

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<detail::ColliderState> state_;
  bool isTrigger_ = false;
  unsigned triggerLayers_ = ~0u;
  PhysicMaterial material_;
  glm::vec3 center_{0.0f};
};

}  // namespace trailhead::physics
