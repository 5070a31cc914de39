#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/vehicle/follow_camera.h"
#include "world/camera_fly_controller.h"
#include "world/intro_camera.h"

namespace trailhead::vehicle {
class DrivingInput;
}

namespace trailhead::world {

/// F9 lets the camera fly free over the level and back. The fly keys are the driving keys, so
/// the mission's jeep is held meanwhile, and the cameras that would place the view are kept
/// off; both come back as they were when F9 is pressed again. Main thread only.
class FlyToggle final : public engine::Component {
 public:
  /// Authored: the free camera, and the cameras it keeps off while flying.
  engine::Ref<CameraFlyController> fly;
  engine::Ref<vehicle::FollowCamera> follow;
  engine::Ref<IntroCamera> intro;

  /// Engine hook, each frame: watches F9, and keeps the others off while flying.
  void Update() override;
  /// Engine hook, when disabled or deactivated: lands, so nothing stays held.
  void OnDisable() override;

 private:
  static vehicle::DrivingInput* Driving();
  void Toggle();
  void KeepOthersOff();

  bool flying_ = false;
  bool wasDown_ = false;
  bool followWas_ = false;
  bool introWas_ = false;
};

}  // namespace trailhead::world
