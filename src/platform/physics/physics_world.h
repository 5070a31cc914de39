#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

class btActionInterface;
class btCollisionObject;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace trailhead::physics {

class Rigidbody;

/// The layers the authored content uses (GameObject::layer, 0..31).
namespace Layers {
constexpr int Default = 0;
constexpr int IgnoreRaycast = 2;
constexpr int Water = 4;
constexpr int Terrain = 8;
constexpr int Vehicle = 9;
constexpr int Scenery = 10;  // trees and rocks off the routes, which routes do not plan around
constexpr int Count = 32;
}  // namespace Layers

/// Every layer but IgnoreRaycast.
constexpr unsigned DefaultRaycastLayers = ~(1u << Layers::IgnoreRaycast);
constexpr unsigned AllLayers = ~0u;

enum class QueryTriggers { Ignore, Collide };

/// The nearest thing a ray met.
struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;  // metres from the origin
  Collider* collider = nullptr;
  /// The hit collider's body, or nullptr when it is static.
  Rigidbody* rigidbody() const {
    return collider != nullptr ? collider->attachedRigidbody() : nullptr;
  }
};

/// The world footprint of a static solid collider (terrain excluded), for planners.
struct StaticFootprint {
  Bounds bounds;
  Collider* collider = nullptr;
};

/// The Bullet world of one engine: it steps every fixed step (one substep of 0.02 s, gravity
/// −9.81 m/s² along Y), keeps bodies and transforms in step, and delivers trigger and
/// collision events after each step to the components of both objects involved (the
/// collider's object, and its body's object when that is another). Events go to every
/// component of an active object, disabled ones included, as on the platform we model.
///
/// The app owns one per engine and adds it with `engine.AddSystem(&world)` before the first
/// scene loads; components find it with `PhysicsWorld::Current()`. Main thread only.
class PhysicsWorld final : public engine::FrameSystem {
 public:
  PhysicsWorld();
  /// Lets go of every component still in it (they fall back to inert) and leaves the running
  /// engine's system list if it is still there.
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The running engine's world, or nullptr.
  static PhysicsWorld* Current();

  /// One step of `dt` seconds (the engine passes 0.02), then the events of that step.
  void FixedStep(float dt) override;
  /// Applies pending set-up changes and transform writes now (steps and raycasts do it).
  void Sync();
  /// Applies pending set-up changes only (bodies added, colliders switched...).
  void SyncStructure();

  /// m/s²; (0, −9.81, 0) by default.
  glm::vec3 gravity() const;
  void SetGravity(const glm::vec3& metresPerSecondSquared);
  /// Whether layers `a` and `b` pass through each other (both ways). Takes effect at once.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  /// Whether the two layers pass through each other.
  bool GetIgnoreLayerCollision(int a, int b) const;
  /// Bit j set: layer `layer` meets layer j.
  unsigned CollisionMask(int layer) const;
  /// Triggers ignore terrain colliders and the terrain layer unless this is switched off.
  bool triggersIgnoreTerrain() const { return triggersIgnoreTerrain_; }
  /// Takes effect at the next sync.
  void SetTriggersIgnoreTerrain(bool ignore);
  /// Accepted for the game's start-up step; every Collision is valid during its call only.
  void SetReuseCollisionCallbacks(bool reuse) { reuseCollisionCallbacks_ = reuse; }
  /// The flag as last set (false by default).
  bool reuseCollisionCallbacks() const { return reuseCollisionCallbacks_; }

  /// The nearest collider hit within `maxDistance` metres along `direction` (need not be
  /// unit length) on the layers of `layerMask`; triggers count only when asked.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               RaycastHit* hit, unsigned layerMask = DefaultRaycastLayers,
               QueryTriggers triggers = QueryTriggers::Ignore);
  /// Static solid colliders (not triggers, not terrain) with their world bounds.
  std::vector<StaticFootprint> StaticFootprints();
  /// Steps run since construction.
  std::uint64_t stepCount() const { return stepCount_; }

  // --- For the physics components and the vehicle bridge ---
  /// A collider or body joins; it is placed at the next sync. Called from OnEnable.
  void Register(Collider& collider);
  /// It leaves at once, with its contacts forgotten (no leave events). Called from OnDisable.
  void Unregister(Collider& collider);
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  /// The body is going away for good: also drops the actions attached to it.
  void Forget(Rigidbody& body);
  /// Expires when this world is destroyed; holders of a world pointer check it.
  std::weak_ptr<const void> lifetime() const { return life_; }
  /// The collider's placement or shape must be rebuilt at the next sync.
  void MarkDirty(Collider& collider);
  /// The body's mass properties or kind changed.
  void MarkDirty(Rigidbody& body);
  /// Runs `action` inside every step while `body` is simulated and dynamic; detach it before
  /// it dies.
  void AttachAction(btActionInterface& action, Rigidbody& body);
  /// Stops running it.
  void DetachAction(btActionInterface& action);
  /// The Bullet body of a simulated body, or nullptr (platform code that drives Bullet).
  static btRigidBody* BulletBody(Rigidbody& body);
  /// The underlying Bullet world; for platform code only, never to add objects behind the
  /// components' back.
  btDiscreteDynamicsWorld& bulletWorld();
  /// The nearest solid (non-trigger) collision object between two points on `layerMask`,
  /// skipping `ignore`'s own shapes; for wheel rays, which run inside the step.
  const btCollisionObject* CastSolidRay(const glm::vec3& from, const glm::vec3& to,
                                        unsigned layerMask, const Rigidbody* ignore,
                                        RaycastHit* hit);
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
  std::uint64_t stepCount_ = 0;
  bool triggersIgnoreTerrain_ = true;
  bool reuseCollisionCallbacks_ = false;
};

}  // namespace trailhead::physics
