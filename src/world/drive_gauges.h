#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace trailhead::mission {
class CargoLoader;
}

namespace trailhead::world {

/// The driving screen's gauges: the jeep's speed, as a number and a ring that fills toward
/// `fullScaleKmh`, and, on levels with cargo, how many pieces ride on the jeep. The jeep and
/// the level's cargo are found from the mission once they exist. Main thread only.
class DriveGauges final : public engine::Component {
 public:
  engine::Ref<ui::Text> speedText;
  engine::Ref<ui::Image> speedRing;  // a radial fill
  /// Shown only on levels with cargo.
  engine::Ref<engine::GameObject> cargoBadge;
  engine::Ref<ui::Text> cargoText;
  float fullScaleKmh = 120.0f;

  /// Engine hook, every frame.
  void Update() override;

 private:
  engine::Ref<engine::GameObject> jeep_;
  engine::Ref<mission::CargoLoader> cargo_;
  bool lookedForCargo_ = false;
};

}  // namespace trailhead::world
