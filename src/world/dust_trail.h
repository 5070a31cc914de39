#pragma once

#include "platform/engine/component.h"

namespace trailhead::world {

/// The desert's dust rises behind the mission jeep's rear wheels, thicker the faster it goes,
/// and not at all while it stands, is held kinematic or is hidden. Drives the particle system
/// on its own object. Main thread only.
class DustTrail final : public engine::Component {
 public:
  static constexpr float FullRate = 80.0f;  // puffs per second at speed
  static constexpr float CalmMs = 2.0f;     // below this, no dust
  static constexpr float FullMs = 14.0f;

  /// Engine hook, each frame after every `Update`: follows the jeep and sets the rate.
  void LateUpdate() override;
};

}  // namespace trailhead::world
