/*
 * Fills a VehicleTuning from a JSON object, using one list that pairs each float field with its
 * file key. Read hands that list a visitor that writes straight into the caller's struct, then
 * reads the two flags separately.
 */
#include "platform/vehicle/vehicle_tuning.h"

#include "platform/engine/json_reader.h"

namespace trailhead::vehicle {
namespace {

// The file keys, one per number field.
template <class Visit>
void ForEachField(VehicleTuning& t, Visit visit) {
  // Each key is part of the file format and must stay paired with its own field; a float field
  // left out of this list would never be read.
  visit("massKg", t.massKg);
  visit("topSpeedKmh", t.topSpeedKmh);
  visit("reverseTopSpeedKmh", t.reverseTopSpeedKmh);
  visit("engineForceN", t.engineForceN);
  visit("brakeForceN", t.brakeForceN);
  visit("handbrakeForceN", t.handbrakeForceN);
  visit("rollingResistanceN", t.rollingResistanceN);
  visit("airDragKgPerM", t.airDragKgPerM);
  visit("maxSteerDeg", t.maxSteerDeg);
  visit("highSpeedSteerDeg", t.highSpeedSteerDeg);
  visit("steerSpeedDegPerS", t.steerSpeedDegPerS);
  visit("gripSlip", t.gripSlip);
  visit("handbrakeGripFactor", t.handbrakeGripFactor);
  visit("suspensionRestM", t.suspensionRestM);
  visit("suspensionTravelM", t.suspensionTravelM);
  visit("suspensionStiffnessNPerM", t.suspensionStiffnessNPerM);
  visit("suspensionCompressionDampingNsPerM", t.suspensionCompressionDampingNsPerM);
  visit("suspensionReboundDampingNsPerM", t.suspensionReboundDampingNsPerM);
  visit("antiRollNPerM", t.antiRollNPerM);
  visit("rollInfluence", t.rollInfluence);
  visit("wheelRadiusM", t.wheelRadiusM);
  visit("wheelbaseM", t.wheelbaseM);
  visit("trackWidthM", t.trackWidthM);
  visit("axleHeightM", t.axleHeightM);
  visit("middleAxleZM", t.middleAxleZM);
  visit("centerOfMassHeightM", t.centerOfMassHeightM);
  visit("resetLiftM", t.resetLiftM);
}

}  // namespace

void VehicleTuning::Read(const engine::JsonValue& object, VehicleTuning* tuning) {
  if (!object.ExpectObject(engine::Presence::Optional)) return;
  // The reference binds to the caller's field, so defaults survive: with only massKg given as
  // 1800, topSpeedKmh stays 110.
  ForEachField(*tuning, [&](const char* key, float& value) { object.Read(key, &value); });
  // The flags are bools, which the visitor's float reference cannot bind to.
  object.Read("allWheelDrive", &tuning->allWheelDrive);
  object.Read("sixWheels", &tuning->sixWheels);
}

}  // namespace trailhead::vehicle
