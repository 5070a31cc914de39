#pragma once

#include "platform/engine/animation_curve.h"
#include "platform/engine/component.h"

namespace trailhead::world {

/// A curve-driven turntable: every frame it turns its object about the world vertical by
/// the curve's value at the elapsed time times `speed`, and keeps it level (any pitch and
/// roll are cleared). Main thread only.
class Rotator : public engine::Component {
 public:
  /// Degrees of turn per frame (before `speed`) against seconds since the first frame.
  engine::AnimationCurve curve;
  float speed = 1.0f;
  /// Seconds of scaled time accumulated so far.
  float time = 0.0f;

  /// Advances `time`, turns and levels the object (engine hook).
  void Update() override;
};

}  // namespace trailhead::world
