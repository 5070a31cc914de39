#pragma once

#include "platform/engine/component.h"

namespace trailhead::world {

/// A self-hiding notice: `waitTime` seconds (scaled time) after each enabling it hides its
/// object, or destroys it when `dontDestroy` is off. Hiding it early does not cancel the
/// pending step, and each enabling schedules one more. Main thread only.
class WaitAndDisable2D : public engine::Component {
 public:
  float waitTime = 5.0f;
  /// True: hide the object; false: destroy it.
  bool dontDestroy = true;

  WaitAndDisable2D();
  /// Schedules the step (engine hook).
  void OnEnable() override;

 private:
  void Finish();
};

}  // namespace trailhead::world
