#pragma once

#include "platform/engine/character_rig.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::world {

/// Holds a character's hands on two goal points (a driver's hands on the wheel): in each IK
/// pass of the rig on its own object, both hands get full weight on their goals. Main thread
/// only.
class AnimatorIK : public engine::Component {
 public:
  /// The goals; a missing one leaves that hand's goal where it was.
  engine::Ref<engine::GameObject> leftHand;
  engine::Ref<engine::GameObject> rightHand;

  /// The rig it drives; nullptr when its object has none.
  engine::CharacterRig* animator() const { return animator_.get(); }

  /// Finds the rig (engine hook).
  void Awake() override;
  /// Joins and leaves the rig's IK pass (engine hooks).
  void OnEnable() override;
  void OnDisable() override;

  /// Sets both hands' weights and goals; the rig's IK pass calls it.
  void OnAnimatorIK();

 private:
  engine::Ref<engine::CharacterRig> animator_;
  engine::Event<>::Id listener_ = 0;
};

}  // namespace trailhead::world
