#include "platform/vehicle/vehicle_tuning.h"

namespace trailhead::vehicle {
namespace {

// One table drives reading and writing, so that a key cannot be missed in one of them.
template <class Visit>
void ForEachField(VehicleTuning& t, Visit visit) {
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
  visit("centerOfMassHeightM", t.centerOfMassHeightM);
  visit("resetLiftM", t.resetLiftM);
}

}  // namespace

VehicleTuning VehicleTuning::FromJson(const nlohmann::json& object) {
  VehicleTuning tuning;
  if (!object.is_object()) return tuning;
  ForEachField(tuning, [&](const char* key, float& value) {
    if (auto it = object.find(key); it != object.end() && it->is_number()) value = it->get<float>();
  });
  if (auto it = object.find("allWheelDrive"); it != object.end() && it->is_boolean())
    tuning.allWheelDrive = it->get<bool>();
  return tuning;
}

nlohmann::json VehicleTuning::ToJson() const {
  nlohmann::json object = nlohmann::json::object();
  VehicleTuning copy = *this;
  ForEachField(copy, [&](const char* key, float& value) { object[key] = value; });
  object["allWheelDrive"] = allWheelDrive;
  return object;
}

}  // namespace trailhead::vehicle
