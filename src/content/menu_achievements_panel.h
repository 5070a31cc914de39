#pragma once

#include "content/menu_widgets.h"
#include "platform/engine/game_object.h"

namespace trailhead::content {

/// The achievements list: two columns of three rows, each with its progress and its claim or
/// its badge, driven by its `AchievementsScreen`, and the `AchievementsManager` registry beside
/// the panel (so that it is found while the panel is closed). Built shown, so that its
/// components wake at once; the caller hides it. Main thread, while the menu scene is being built.
engine::GameObject& BuildAchievementsPanel(engine::GameObject& canvasRoot,
                                           const widgets::Sprites& sprites);

}  // namespace trailhead::content
