#pragma once

#include "content/menu_widgets.h"
#include "content/menu_wiring.h"
#include "platform/engine/game_object.h"

namespace trailhead::content {

/// The quit confirmation: a card asking whether to leave, with NO and YES, QUIT. Main thread,
/// while the menu scene is being built.
engine::GameObject& BuildQuitPanel(engine::GameObject& root, const widgets::Sprites& sprites,
                                   const SharedWiring& wiring);

}  // namespace trailhead::content
