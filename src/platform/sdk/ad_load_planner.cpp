/*
 * Turns a unit's settings into the outcome of one load by testing the causes in a fixed order,
 * where the first that applies decides.
 */
#include "platform/sdk/ad_load_planner.h"

#include <utility>

namespace trailhead::sdk {

AdLoadPlanner::AdLoadPlanner(AdNetworkSettings settings, std::uint64_t seed)
    : settings_(std::move(settings)), random_(seed) {}

PlannedLoad AdLoadPlanner::Plan(const std::string& adUnitId, AdKind kind) {
  const AdUnitSettings unit = settings_.Unit(adUnitId);
  PlannedLoad plan;
  plan.latencySeconds = unit.loadLatencySeconds;
  // Drawn for every load, so that one unit's switches do not shift the others' chances.
  const float draw = random_.Unit();
  std::size_t& reported = failuresReported_[adUnitId];
  if (unit.kind && *unit.kind != kind) {
    plan.wrongKind = true;
    plan.failure = LoadFailure::Internal;
  } else if (unit.offline) {
    plan.failure = LoadFailure::NetworkError;
  } else if (reported < unit.failures.size()) {
    // Only this branch advances the unit's count. With two listed failures, the first two loads
    // that get here use them up in order, and the third goes on to the fill rate.
    plan.failure = unit.failures[reported++];
  } else if (unit.noFill || static_cast<double>(draw) >= unit.fillRate) {
    plan.failure = LoadFailure::NoFill;
  }
  return plan;
}

}  // namespace trailhead::sdk
