#pragma once

#include <filesystem>

#include "platform/engine/scene.h"

namespace trailhead::content {

/// What "MainMenu" shows until the front end's menus arrive: the title and the way to the
/// development scenes, so that a player who starts the game can look and drive.
void BuildDevelopmentMenuScene(engine::Scene& scene, const std::filesystem::path& contentDir);

}  // namespace trailhead::content
