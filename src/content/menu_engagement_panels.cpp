/*
 * Builds the daily reward and achievements panels under one canvas and returns references to both,
 * hidden.
 */
#include "content/menu_engagement_panels.h"

#include "content/menu_achievements_panel.h"
#include "content/menu_daily_reward_panel.h"

namespace trailhead::content {

EngagementPanels BuildEngagementPanels(engine::GameObject& canvasRoot,
                                       const widgets::Sprites& sprites,
                                       const std::filesystem::path& contentDir) {
  EngagementPanels panels;
  panels.dailyRewardPanel.Reset(&BuildDailyRewardPanel(canvasRoot, sprites, contentDir));
  panels.achievementsPanel.Reset(&BuildAchievementsPanel(canvasRoot, sprites));
  // Hiding waits until the panels are complete, because the daily one relies on being active while
  // its components are added.
  panels.dailyRewardPanel->SetActive(false);
  panels.achievementsPanel->SetActive(false);
  return panels;
}

}  // namespace trailhead::content
