/*
 * Joins the rig's IK pass while the component is enabled, and in each pass copies the pose of the
 * two goal objects to the hands. The listener id doubles as the joined flag, with 0 meaning not
 * joined, which keeps enabling and disabling paired.
 */
#include "world/animator_ik.h"

#include "platform/engine/transform.h"

namespace trailhead::world {
namespace {

using engine::AvatarIKGoal;

void HoldHand(engine::CharacterRig& rig, AvatarIKGoal goal, const engine::GameObject* target) {
  if (target == nullptr) return;
  rig.SetIKPosition(goal, target->transform.position());
  rig.SetIKRotation(goal, target->transform.rotation());
}

}  // namespace

void AnimatorIK::Awake() { animator_ = gameObject().GetComponent<engine::CharacterRig>(); }

void AnimatorIK::OnEnable() {
  // The rig may have been added after this component woke.
  if (!animator_) animator_ = gameObject().GetComponent<engine::CharacterRig>();
  // A non-zero id means the listener is already in place, so enabling again cannot add a second
  // one.
  if (!animator_ || listener_ != 0) return;
  listener_ = animator_->ikPass().AddListener([this] { OnAnimatorIK(); });
}

void AnimatorIK::OnDisable() {
  if (animator_ && listener_ != 0) animator_->ikPass().RemoveListener(listener_);
  // Cleared even when the rig is gone, since a stale id would stop the next enable from joining.
  listener_ = 0;
}

void AnimatorIK::OnAnimatorIK() {
  if (!animator_) return;
  engine::CharacterRig& rig = *animator_;
  rig.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
  rig.SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
  rig.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
  rig.SetIKRotationWeight(AvatarIKGoal::LeftHand, 1.0f);
  HoldHand(rig, AvatarIKGoal::LeftHand, leftHand.get());
  HoldHand(rig, AvatarIKGoal::RightHand, rightHand.get());
}

}  // namespace trailhead::world
