#pragma once

#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace trailhead::world {

/// A repeating attention animation: from start it fires the animator's "Animate" trigger
/// after `waitTime` seconds and then every `repeateTime` seconds (scaled time), skipping the
/// beats in which the animator's object is hidden. The beats end when this object is
/// destroyed. Main thread only.
class WaitAndAnimate : public engine::Component {
 public:
  /// The trigger the animators used here declare.
  static constexpr const char* TriggerName = "Animate";

  engine::Ref<engine::Animator> _animator;
  /// Seconds before the first beat.
  float waitTime = 0.0f;
  /// Seconds between beats.
  float repeateTime = 1.0f;

  WaitAndAnimate();
  /// Schedules the beats (engine hook).
  void Start() override;

 private:
  void Beat();
};

}  // namespace trailhead::world
