/*
 * Keeps a constant table of goals and turns measurements into flags in PlayerPrefs. Report picks
 * the rows of one measure, tests the value with Reaches and raises their Available flags; once
 * RecordClaim has stored a claim, Report and Tracks skip that row. Progress works the other way,
 * reading totals back from the store. Nothing here writes those totals, so reporting a value does
 * not move the displayed progress.
 */
#include "engagement/achievement_catalog.h"

#include <algorithm>

#include "platform/store/player_prefs.h"
#include "progress/database_manager.h"

namespace trailhead::engagement {
namespace {

using store::PlayerPrefs;

constexpr int ModeCount = 3;

// Count has to match the rows: one too many fails to compile, while a missing one is filled with
// defaults, id 0 and a play time threshold of 0.
constexpr std::array<GameplayAchievement, AchievementCatalog::Count> Table{{
    {1, "Ten minutes on the trail", "Drive for 10 minutes in total", AchievementMeasure::PlayTimeS,
     600},
    // The fifth jeep of the list.
    {2, "Fleet owner", "Buy the fifth jeep", AchievementMeasure::VehicleBought, 4},
    {3, "Twenty minutes on the trail", "Drive for 20 minutes in total",
     AchievementMeasure::PlayTimeS, 1200},
    {4, "Explorer", "Unlock four levels of one mode", AchievementMeasure::ModeLevelsUnlocked, 4},
    {5, "Fortune", "Earn 50,000 coins on missions", AchievementMeasure::MissionEarningsCoins,
     50000},
    {6, "Trailblazer", "Unlock fourteen levels of one mode", AchievementMeasure::ModeLevelsUnlocked,
     14},
}};

// Totals count from the threshold on; the unlock progress moves one level at a time and
// passes through each threshold once, and a vehicle is one particular index.
bool Reaches(const GameplayAchievement& achievement, int value) {
  switch (achievement.measure) {
    case AchievementMeasure::PlayTimeS:
    case AchievementMeasure::MissionEarningsCoins:
      return value >= achievement.threshold;
    case AchievementMeasure::VehicleBought:
    case AchievementMeasure::ModeLevelsUnlocked:
      // Unlock progress of 14 therefore reaches Trailblazer without raising Explorer again, and
      // buying index 3 or 5 does not count as the fifth jeep.
      return value == achievement.threshold;
  }
  return false;
}

// The best single mode, not the sum: 3, 5 and 2 levels give 5.
int MostLevelsUnlockedInAMode() {
  int most = 0;
  for (int mode = 0; mode < ModeCount; ++mode)
    most = std::max(most, PlayerPrefs::GetInt(progress::DatabaseManager::ModeLevelsKey(mode)));
  return most;
}

}  // namespace

const std::array<GameplayAchievement, AchievementCatalog::Count>& AchievementCatalog::Entries() {
  return Table;
}

const GameplayAchievement* AchievementCatalog::Find(int id) {
  const auto it = std::find_if(Table.begin(), Table.end(),
                               [id](const GameplayAchievement& entry) { return entry.id == id; });
  return it != Table.end() ? &*it : nullptr;
}

std::string AchievementCatalog::AvailableKey(int id) {
  return "Achievement" + std::to_string(id) + "Available";
}

std::string AchievementCatalog::ClaimedKey(int id) {
  return "Achievement" + std::to_string(id) + "Claimed";
}

bool AchievementCatalog::IsClaimed(int id) { return PlayerPrefs::GetInt(ClaimedKey(id), 0) != 0; }

// Play time, for example, stays tracked until both 1 and 3 are claimed.
bool AchievementCatalog::Tracks(AchievementMeasure measure) {
  return std::any_of(Table.begin(), Table.end(), [measure](const GameplayAchievement& entry) {
    return entry.measure == measure && !IsClaimed(entry.id);
  });
}

void AchievementCatalog::Report(AchievementMeasure measure, int value) {
  for (const GameplayAchievement& entry : Table) {
    if (entry.measure == measure && Reaches(entry, value) && !IsClaimed(entry.id))
      PlayerPrefs::SetInt(AvailableKey(entry.id), 1);
  }
}

void AchievementCatalog::RecordClaim(int id) {
  // The lookup keeps an unknown id from leaving a stray key in the store.
  if (Find(id) != nullptr) PlayerPrefs::SetInt(ClaimedKey(id), 1);
}

// Not capped at the target: 1500 seconds played is returned as 1500 even for the 600 second goal.
int AchievementCatalog::Progress(const GameplayAchievement& achievement) {
  switch (achievement.measure) {
    case AchievementMeasure::PlayTimeS:
      return PlayerPrefs::GetInt(PlayTimeKey);
    case AchievementMeasure::VehicleBought:
      return PlayerPrefs::GetInt(progress::DatabaseManager::VehicleKey(achievement.threshold)) != 0
                 ? 1
                 : 0;
    case AchievementMeasure::ModeLevelsUnlocked:
      return MostLevelsUnlockedInAMode();
    case AchievementMeasure::MissionEarningsCoins:
      return PlayerPrefs::GetInt(EarningsKey);
  }
  return 0;
}

int AchievementCatalog::ProgressTarget(const GameplayAchievement& achievement) {
  // A vehicle's threshold is an index, so using it as the target would show a bought jeep as 1 of
  // 4.
  return achievement.measure == AchievementMeasure::VehicleBought ? 1 : achievement.threshold;
}

}  // namespace trailhead::engagement
