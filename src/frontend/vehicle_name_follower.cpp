/*
 * Writes the name at the selection's current index into the label every frame; an index without a
 * name leaves the old text.
 */
#include "frontend/vehicle_name_follower.h"

#include <cstddef>

namespace trailhead::frontend {

void VehicleNameFollower::LateUpdate() {
  if (!selection || !label) return;
  const int i = selection->currentVehicle;
  if (i >= 0 && i < static_cast<int>(names.size()))
    label->text = names[static_cast<std::size_t>(i)];
}

}  // namespace trailhead::frontend
