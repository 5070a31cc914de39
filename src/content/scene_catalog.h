#pragma once

#include <filesystem>

#include "platform/engine/engine.h"

namespace trailhead::content {

/// How the first scene hands over.
struct BootChoices {
  /// When set, the first scene builds only its long-lived objects and the caller goes to
  /// another scene itself.
  bool skipHandOver = false;
  /// Seconds of game time the first scene shows before it loads the menu.
  float handOverDelay = 1.0f;
  /// Where the authored data lives (vehicle and level files).
  std::filesystem::path contentDir;
};

/// Registers every scene of the game with the engine ("Boot", "MainMenu", "GamePlay" and the
/// development scenes) and the authored templates ("JeepsPlayers/<name>").
void RegisterScenes(engine::Engine& engine, const BootChoices& choices);

/// The first scene's name.
inline constexpr const char* FirstScene = "Boot";

}  // namespace trailhead::content
