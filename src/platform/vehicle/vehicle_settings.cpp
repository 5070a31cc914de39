/*
 * Holds the process's one settings object, built on the first call to Shared.
 */
#include "platform/vehicle/vehicle_settings.h"

namespace trailhead::vehicle {

VehicleSettings& VehicleSettings::Shared() {
  static VehicleSettings settings;
  return settings;
}

void VehicleSettings::Reset() { Shared() = VehicleSettings{}; }

}  // namespace trailhead::vehicle
