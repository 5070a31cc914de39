#pragma once

#include <filesystem>

#include "content/menu_widgets.h"
#include "frontend/level_selection.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::content {

/// The level choice: the chosen mode's name over one grid of level buttons, built for the
/// longest mode in the level lists of `contentDir` (the controller hides the buttons a shorter
/// mode does not use). Built inactive; `selectionOut` gets its controller. Main thread, while
/// the menu scene is being built.
engine::GameObject& BuildLevelPanel(engine::GameObject& root, const widgets::Sprites& shared,
                                    const std::filesystem::path& contentDir,
                                    engine::Ref<frontend::LevelSelection>& selectionOut);

}  // namespace trailhead::content
