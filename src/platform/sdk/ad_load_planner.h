#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/random.h"
#include "platform/sdk/stand_in_settings.h"

namespace trailhead::sdk {

/// How a stand-in load will end, decided when it is made.
struct PlannedLoad {
  /// Empty: the load fills.
  std::optional<LoadFailure> failure;
  /// Set when the unit serves another kind than the one asked for.
  bool wrongKind = false;
  double latencySeconds = 0.0;
};

/// Decides each load of one stand-in network from its settings: offline and no-fill switches
/// first, then the unit's listed failures in order, then its fill rate, drawn from a sequence
/// seeded by the settings, so that a run repeats. Main thread only.
class AdLoadPlanner {
 public:
  AdLoadPlanner(AdNetworkSettings settings, std::uint64_t seed);

  /// The next load of `adUnitId` for an ad of `kind`.
  PlannedLoad Plan(const std::string& adUnitId, AdKind kind);
  const AdNetworkSettings& settings() const { return settings_; }

 private:
  AdNetworkSettings settings_;
  engine::RandomSequence random_;
  std::map<std::string, std::size_t> failuresReported_;
};

}  // namespace trailhead::sdk
