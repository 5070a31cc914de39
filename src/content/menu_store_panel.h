#pragma once

#include "content/menu_widgets.h"
#include "frontend/store.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::content {

/// The coin store over the vehicle selection: the balance, the rewarded-video coin pack and
/// CLOSE. Built inactive; `storeOut` gets its controller.
/// Main thread, while the menu scene is being built.
engine::GameObject& BuildStorePanel(engine::GameObject& root, const widgets::Sprites& sprites,
                                    engine::Ref<frontend::Store>& storeOut);

}  // namespace trailhead::content
