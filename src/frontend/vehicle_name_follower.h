#pragma once

#include <string>
#include <vector>

#include "frontend/vehicle_selection.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"

namespace trailhead::frontend {

/// Keeps `label` showing the name of the jeep on display in `selection` (`names`, by the
/// selection's index), since the selection itself only knows the models. Main thread only.
class VehicleNameFollower final : public engine::Component {
 public:
  engine::Ref<VehicleSelection> selection;
  engine::Ref<ui::Text> label;
  std::vector<std::string> names;

  /// Engine hook, each frame after the updates (so after the selection has moved on).
  void LateUpdate() override;
};

}  // namespace trailhead::frontend
