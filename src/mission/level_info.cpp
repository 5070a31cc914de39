/*
 * Authoring checks and naming for a level template. The check searches the template's object tree,
 * logs what it finds and hands the same lines back without changing the level; the naming step
 * renames just the references that are set.
 */
#include "mission/level_info.h"

#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/vehicle/car_controller.h"

namespace trailhead::mission {
namespace {

// A component that is present but disabled does not count as a problem.
template <class T>
bool HasActive(const engine::GameObject& root) {
  for (T* found : root.GetComponentsInChildren<T>(false)) {
    if (found->enabled()) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> LevelInfo::CheckOK() const {
  const engine::GameObject& root = gameObject();
  std::vector<std::string> problems;
  if (HasActive<render::Camera>(root)) problems.push_back(root.name + ": has a camera component");
  if (HasActive<vehicle::CarController>(root)) problems.push_back(root.name + ": has a truck");
  // An empty reference passes, since there is then nothing to disable.
  if (parkingPoint && parkingPoint->activeSelf())
    problems.push_back(root.name + ":'s parking point is not disabled");
  for (const std::string& problem : problems) engine::Log::Warning(problem);
  return problems;
}

void LevelInfo::SetNames() {
  if (truckStartPos) truckStartPos->name = "TruckStartPos";
  if (truckEndPos) truckEndPos->name = "TruckFinalPos";
  if (parkingPoint) parkingPoint->name = "ParkingPoint";
}

}  // namespace trailhead::mission
