#pragma once

#include <vector>

#include "engagement/achievement_catalog.h"
#include "platform/sdk/achievements.h"

namespace trailhead::engagement {

/// The six achievements of `AchievementCatalog` as the achievements package shows them. The
/// gameplay raises "Achievement<n>Available" and stops tracking one once
/// "Achievement<n>Claimed" is set; the list mirrors the first into the package's unlocked
/// state and the row's claim writes the second.
constexpr int GameplayAchievementCount = AchievementCatalog::Count;

/// Titles, what each asks, and the target of its progress bar.
std::vector<sdk::AchievementDefinition> GameplayAchievementDefinitions();
/// How far the player has come toward `definition` (its target's units), from the store.
int GameplayProgress(const sdk::AchievementDefinition& definition);
/// The package's list of the six, with its progress measured from the store.
sdk::Achievements MakeGameplayAchievements();

/// Unlocks in the package every gameplay achievement whose Available flag is 1. Never
/// locks one again.
void MirrorAvailableFlags();

}  // namespace trailhead::engagement
