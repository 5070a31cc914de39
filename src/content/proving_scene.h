#pragma once

#include <filesystem>

#include "platform/engine/scene.h"

namespace trailhead::content {

/// Where the Proving ground puts things, metres, world frame: for checks that drive there.
struct ProvingLayout {
  static constexpr float StartX = 200.0f;
  static constexpr float StartZ = 180.0f;
  /// The steep, narrow kicker that lifts one side of the jeep; its low end's centre.
  static constexpr float KickerX = 228.0f;
  static constexpr float KickerZ = 202.0f;
};

/// The development scene "Proving": a seeded jungle terrain with a road loop, a flat start
/// pad, a pond, ramps, a trigger gate, and a drivable jeep with the follow camera, the
/// on-screen controls, a speed readout and a reset button (R resets too).
void BuildProvingScene(engine::Scene& scene, const std::filesystem::path& contentDir);

}  // namespace trailhead::content
