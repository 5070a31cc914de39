#pragma once

#include "platform/engine/component.h"

namespace trailhead::mission {

/// The kinds of cargo a level may carry; nothing depends on the kind.
enum class DeliveryItem { Barrel = 0, RiceBag = 1, Wood = 2, Drum = 3, Box = 4 };

/// On a piece of cargo with a trigger volume: the mission fails when the player's vehicle
/// leaves that volume. Main thread only.
class ItemScript : public engine::Component {
 public:
  DeliveryItem kind = DeliveryItem::Box;

  /// Engine hook, after the physics step.
  void OnTriggerExit(physics::Collider& other) override;
};

}  // namespace trailhead::mission
