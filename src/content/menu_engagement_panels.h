#pragma once

#include <filesystem>

#include "content/menu_widgets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::content {

/// The menu's daily reward calendar and achievements list, built inactive under the canvas;
/// the menu opens them from its main panel.
struct EngagementPanels {
  engine::Ref<engine::GameObject> dailyRewardPanel;   // "DailyRewardPanel"
  engine::Ref<engine::GameObject> achievementsPanel;  // "AchievementsPanel"
};

/// Builds both panels (inactive) under `canvasRoot`, with the achievements registry and the
/// daily calendar components they need. Main thread, while the menu scene is being built.
EngagementPanels BuildEngagementPanels(engine::GameObject& canvasRoot,
                                       const widgets::Sprites& sprites,
                                       const std::filesystem::path& contentDir = {});

}  // namespace trailhead::content
