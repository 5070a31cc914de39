/*
 * Fills the achievements panel when it is enabled. OnEnable takes the grid from the scene's
 * manager, and Refresh decides by what RowsUnder finds there: no rows means building them,
 * otherwise each is refilled by its id. The rows are looked up anew each time, not cached.
 */
#include "engagement/achievements_screen.h"

#include "engagement/achievements_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace trailhead::engagement {

std::vector<AchievementElement*> AchievementsScreen::RowsUnder(const engine::GameObject& grid) {
  std::vector<AchievementElement*> rows;
  for (const auto& child : grid.children()) {
    if (auto* row = child->GetComponent<AchievementElement>()) rows.push_back(row);
  }
  return rows;
}

void AchievementsScreen::Refresh(engine::GameObject& grid) {
  // Comes first so that rows are built or filled with goals reached since the last opening.
  MirrorAvailableFlags();
  const std::vector<AchievementElement*> rows = RowsUnder(grid);
  if (rows.empty()) {
    if (rowFactory) achievements_.BuildRows(grid, rowFactory);
    return;
  }
  for (AchievementElement* row : rows) {
    // A row whose id has no definition keeps its present content.
    if (const sdk::AchievementDefinition* definition = achievements_.Find(row->GetAchievementID()))
      achievements_.Fill(*row, *definition);
  }
}

void AchievementsScreen::Close() { gameObject().SetActive(false); }

void AchievementsScreen::OnEnable() {
  AchievementsManager* manager = AchievementsManager::Instance();
  if (manager == nullptr || !manager->achievementsGrid) {
    engine::Log::Warning("Achievements: no AchievementsManager with a grid in the scene");
    return;
  }
  Refresh(manager->achievementsGrid->gameObject());
}

}  // namespace trailhead::engagement
