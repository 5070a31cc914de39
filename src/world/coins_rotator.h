#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::world {

/// Spins the coin pickups under its object: the direct children it finds at start turn
/// about their own Y axes. Coins collected (destroyed) since are skipped. Main thread only.
class CoinsRotator : public engine::Component {
 public:
  /// Turning rate of every coin, degrees per second of scaled time.
  static constexpr float DegreesPerSecond = 100.0f;

  /// The direct children at start, in child order; later children are not added.
  std::vector<engine::Ref<engine::GameObject>> coins;

  /// Collects the coins (engine hook).
  void Start() override;
  /// Turns each coin by this frame's share (engine hook).
  void Update() override;
};

}  // namespace trailhead::world
