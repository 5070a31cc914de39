#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/vehicle/follow_camera.h"

namespace trailhead::world {

/// Frames the carrier from the side while the intro plays, so that the ride is seen; it hands
/// the camera over for good (disables itself) once `follow` has been switched on or the
/// mission is over. Main thread only.
class IntroCamera final : public engine::Component {
 public:
  /// Authored: the driving camera on the same object, whose switch-on ends the intro view.
  engine::Ref<vehicle::FollowCamera> follow;

  /// Engine hook, each frame after every `Update`: places the camera on the mission's jeep.
  void LateUpdate() override;

 private:
  float sideSign_ = 1.0f;  // 1 on the carrier's right, -1 on its left
  float climbM_ = 0.0f;    // how far above its usual height, for a slope behind the carrier
};

}  // namespace trailhead::world
