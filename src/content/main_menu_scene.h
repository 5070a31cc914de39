#pragma once

#include <filesystem>

#include "platform/engine/scene.h"

namespace trailhead::content {

/// The menu scene: a small jungle clearing behind the interface, the privacy notice, the main
/// panel, the mode choice, the selection and engagement panels, settings, the quit
/// confirmation, the rate-us popup and the loading screen into "GamePlay", all wired to the
/// menu's controllers. `contentDir` holds the authored vehicle and level files.
/// Main thread, while the engine builds the scene.
void BuildMainMenuScene(engine::Scene& scene, const std::filesystem::path& contentDir);

}  // namespace trailhead::content
