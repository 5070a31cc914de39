#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car_controller.h"

namespace trailhead::world {

/// The proving ground's speed readout, and its reset on R that stands the car upright.
/// Main thread only.
class ProvingHud final : public engine::Component {
 public:
  /// Authored: the car driven, and the label its speed is written to.
  engine::Ref<vehicle::CarController> car;
  engine::Ref<ui::Text> speed;

  /// Engine hook, each frame: watches R and writes the speed.
  void Update() override;
};

}  // namespace trailhead::world
