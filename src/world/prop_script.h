#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace trailhead::world {

/// A prop the player's vehicle knocks over: the first touch gives it a physics body and solid
/// colliders, shakes the camera and plays the hit sound; 15 seconds later it stands again
/// where it started, with trigger colliders. Needs a camera-shake receiver in the scene. Main
/// thread only.
class PropScript : public engine::Component {
 public:
  /// Seconds of scaled time from a knock to the restore.
  static constexpr float RestoreDelayS = 15.0f;
  /// What a knock adds to the camera shake's stress (0..1).
  static constexpr float ShakeStress = 0.7f;

  /// The body added by the last knock; it reads empty once the restore destroyed it.
  engine::Ref<physics::Rigidbody> rb;
  /// The colliders of this object, collected at start.
  std::vector<engine::Ref<physics::Collider>> m_colliders;
  /// World pose at start, metres.
  glm::vec3 startPos{0.0f};
  glm::quat startRot{1.0f, 0.0f, 0.0f, 0.0f};

  PropScript();

  /// Remembers the start pose and collects the colliders (engine hook).
  void Start() override;
  /// The vehicle drove into a trigger collider: knock over, with the hit sound (engine hook).
  void OnTriggerEnter(physics::Collider& other) override;
  /// The vehicle ran into a solid collider: knock over, without sound (engine hook).
  void OnCollisionEnter(physics::Collision& collision) override;
  /// Puts the prop back at its start pose, drops the body and makes the colliders triggers
  /// again. Invoked by name 15 s after a knock.
  void DestroyRigidbody();

 private:
  bool HasLiveBody() const;
  void KnockOver();
  void SetTriggers(bool trigger) const;
};

}  // namespace trailhead::world
