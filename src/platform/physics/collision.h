#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace trailhead::engine {
class GameObject;
class Transform;
}  // namespace trailhead::engine

namespace trailhead::physics {

class Collider;
class Rigidbody;

/// One point where two colliders touch, in world space.
struct ContactPoint {
  glm::vec3 point{0.0f};
  /// Points from the other collider toward the receiving one.
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  /// Metres; negative while the two overlap.
  float separation = 0.0f;
};

/// What `OnCollisionEnter` receives: the other side of a new contact. Valid only during the
/// call (main thread); keep a `Ref` to the collider or its object to hold on to it.
struct Collision {
  /// The other collider.
  Collider& collider() const { return *other; }
  /// The other collider's body, or nullptr for a static collider.
  Rigidbody* rigidbody() const { return otherBody; }
  /// The object of the other body, or of the other collider when it has no body.
  engine::GameObject& gameObject() const;
  /// The transform of `gameObject()`.
  engine::Transform& transform() const;
  /// Tag of `gameObject()`.
  bool CompareTag(std::string_view tag) const;

  Collider* other = nullptr;
  Rigidbody* otherBody = nullptr;
  /// Velocity of the receiving body minus that of the other one, just before the step, m/s.
  glm::vec3 relativeVelocity{0.0f};
  /// Total impulse the step applied at these contacts, N·s, along the normals.
  glm::vec3 impulse{0.0f};
  std::vector<ContactPoint> contacts;
};

}  // namespace trailhead::physics
