/*
 * Adapts the achievement catalogue to the achievements package: the catalogue supplies ids, texts,
 * targets and progress, and stored flags supply the unlocks.
 */
#include "engagement/gameplay_achievements.h"

#include "platform/store/player_prefs.h"

namespace trailhead::engagement {

std::vector<sdk::AchievementDefinition> GameplayAchievementDefinitions() {
  std::vector<sdk::AchievementDefinition> definitions;
  for (const GameplayAchievement& entry : AchievementCatalog::Entries()) {
    definitions.push_back(
        {entry.id, entry.title, entry.description, AchievementCatalog::ProgressTarget(entry)});
  }
  return definitions;
}

int GameplayProgress(const sdk::AchievementDefinition& definition) {
  const GameplayAchievement* entry = AchievementCatalog::Find(definition.id);
  // An id the catalogue does not know counts as no progress.
  return entry != nullptr ? AchievementCatalog::Progress(*entry) : 0;
}

sdk::Achievements MakeGameplayAchievements() {
  sdk::Achievements achievements(GameplayAchievementDefinitions());
  // The function itself is stored, so progress is measured when the package asks, not when the
  // list is built.
  achievements.progress = GameplayProgress;
  return achievements;
}

void MirrorAvailableFlags() {
  for (const GameplayAchievement& entry : AchievementCatalog::Entries()) {
    // Entries already unlocked are skipped, so repeated calls do not unlock them again.
    if (store::PlayerPrefs::GetInt(AchievementCatalog::AvailableKey(entry.id)) == 1 &&
        !sdk::Achievements::IsUnlocked(entry.id))
      sdk::Achievements::SetUnlocked(entry.id, true);
  }
}

}  // namespace trailhead::engagement
