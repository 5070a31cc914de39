#pragma once

#include "content/menu_widgets.h"
#include "content/menu_wiring.h"
#include "platform/engine/game_object.h"

namespace trailhead::content {

/// The privacy notice shown at the first run: what the game keeps and shares, a link to the
/// privacy policy, DECLINE and ACCEPT. Main thread, while the menu scene is being built.
engine::GameObject& BuildPolicyPanel(engine::GameObject& root, const widgets::Sprites& sprites,
                                     const SharedWiring& wiring);

}  // namespace trailhead::content
