#pragma once

#include "content/menu_widgets.h"
#include "content/menu_wiring.h"
#include "platform/engine/game_object.h"

namespace trailhead::content {

/// Settings: quality, steering and volume rows on a card; the highlight rings show the
/// current choices. Fills the panel's references in `settings`. Main thread, while the menu
/// scene is being built.
engine::GameObject& BuildSettingsPanel(engine::GameObject& root, const widgets::Sprites& sprites,
                                       const SharedWiring& wiring, frontend::Settings& settings);

}  // namespace trailhead::content
