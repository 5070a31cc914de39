#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace trailhead::vehicle {

/// Chases a target from behind and above, looking a little ahead along its velocity. The
/// camera swings round smoothly as the target turns, and snaps into place when the target
/// jumps (a reset, a teleport, a heading change too large for one frame). Put it on the
/// camera's object; it writes that object's world pose in LateUpdate. Main thread only.
class FollowCamera final : public engine::Component {
 public:
  float distanceM = 6.5f;    // behind the target
  float heightM = 2.4f;      // above the target
  float lookHeightM = 1.0f;  // the point looked at, above the target
  float lookAheadS = 0.3f;   // look ahead by this many seconds of the target's velocity
  float maxLookAheadM = 8.0f;
  float positionDamping = 5.0f;  // 1/s
  float rotationDamping = 8.0f;  // 1/s
  float headingDamping = 3.0f;   // 1/s: how fast the camera comes round behind
  float snapHeadingDeg = 60.0f;  // a heading change this large in one frame snaps
  float snapDistanceM = 10.0f;   // and so does a jump this long

  /// The object to follow (nullptr: none); the camera snaps behind it at the next frame.
  void SetTarget(engine::GameObject* target);
  /// The followed object, or nullptr (also once it has been destroyed).
  engine::GameObject* target() const { return target_.get(); }
  /// Follow again from where the camera is (snapping behind the target) / stop following.
  void Enable() { SetEnabled(true); }
  /// Leaves the camera where it is.
  void Disable() { SetEnabled(false); }
  /// Jumps to the chase pose at the next LateUpdate.
  void Snap() { snapPending_ = true; }

  /// Snaps behind the target at the next frame (engine hook).
  void OnEnable() override { snapPending_ = true; }
  /// Places the camera, after every Update (engine hook, every frame).
  void LateUpdate() override;

 private:
  glm::vec3 TargetVelocity(const engine::GameObject& target, const glm::vec3& position,
                           float dt) const;
  glm::quat LookFrom(const glm::vec3& eye, const glm::vec3& at) const;

  engine::Ref<engine::GameObject> target_;
  glm::vec3 position_{0.0f};
  glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  float heading_ = 0.0f;  // radians about +Y, 0 looking along +Z
  glm::vec3 lastTargetPosition_{0.0f};
  float lastTargetHeading_ = 0.0f;
  unsigned lastResetCount_ = 0;
  bool snapPending_ = true;
};

}  // namespace trailhead::vehicle
