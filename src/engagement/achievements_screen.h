#pragma once

#include <vector>

#include "engagement/achievement_element.h"
#include "engagement/gameplay_achievements.h"
#include "platform/engine/component.h"
#include "platform/sdk/achievements.h"

namespace trailhead::engagement {

/// The achievements panel: each time it opens it carries the gameplay's Available flags into
/// the package and refreshes the rows (building them, through `rowFactory`, under the
/// registered AchievementsManager's grid when there are none yet). Main thread only.
class AchievementsScreen : public engine::Component {
 public:
  /// Authored: makes one row under the grid.
  sdk::AchievementRowFactory rowFactory;

  const sdk::Achievements& achievements() const { return achievements_; }
  /// Mirrors the flags, then builds or refills the rows under `grid`.
  void Refresh(engine::GameObject& grid);
  /// The rows under `grid`, in order, including inactive ones.
  static std::vector<AchievementElement*> RowsUnder(const engine::GameObject& grid);
  void Close();

  void OnEnable() override;

 private:
  sdk::Achievements achievements_ = MakeGameplayAchievements();
};

}  // namespace trailhead::engagement
