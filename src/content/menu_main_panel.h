#pragma once

#include "content/menu_widgets.h"
#include "content/menu_wiring.h"
#include "platform/engine/game_object.h"

namespace trailhead::content {

/// The main panel: the title, PLAY and the other entries on a card at the left, coins at the
/// top right; the clearing shows through on the right. Main thread, while the menu scene is
/// being built.
engine::GameObject& BuildMainPanel(engine::GameObject& root, const widgets::Sprites& sprites,
                                   const SharedWiring& wiring);

}  // namespace trailhead::content
