#pragma once

#include <filesystem>

#include "content/menu_widgets.h"
#include "content/menu_wiring.h"
#include "platform/engine/game_object.h"

namespace trailhead::content {

/// The mode choice: three large cards in their environment's colours, each with a little
/// landscape and its number of missions from the level lists in `contentDir`. Main thread,
/// while the menu scene is being built.
engine::GameObject& BuildModePanel(engine::GameObject& root, const widgets::Sprites& sprites,
                                   const SharedWiring& wiring,
                                   const std::filesystem::path& contentDir);

}  // namespace trailhead::content
