#pragma once

#include <filesystem>

#include "platform/engine/scene.h"

namespace trailhead::content {

/// Builds "GamePlay": the mission controller with every authored field, the cameras, the
/// weather of each mode, the three intro set-ups and the whole user interface. The level and
/// the jeep are loaded by the controller when the mission starts.
void BuildGameplayScene(engine::Scene& scene, const std::filesystem::path& contentDir);

}  // namespace trailhead::content
