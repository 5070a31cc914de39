#include "engagement/gameplay_achievements.h"

#include <algorithm>

#include "platform/store/player_prefs.h"
#include "progress/database_manager.h"

namespace trailhead::engagement {

using store::PlayerPrefs;

namespace {

// The gameplay's own measures behind the bars.
constexpr int TenMinutes = 600;
constexpr int TwentyMinutes = 1200;
constexpr int FortuneCoins = 50000;
constexpr int ExplorerLevels = 4;
constexpr int TrailblazerLevels = 14;
constexpr int FleetVehicle = 4;  // buying the fifth jeep
constexpr int ModeCount = 3;

bool IsGameplayId(int id) { return id >= 1 && id <= GameplayAchievementCount; }

int MostLevelsUnlockedInAMode() {
  int most = 0;
  for (int mode = 0; mode < ModeCount; ++mode)
    most = std::max(most, PlayerPrefs::GetInt(progress::DatabaseManager::ModeLevelsKey(mode)));
  return most;
}

}  // namespace

std::string AvailableKey(int id) { return "Achievement" + std::to_string(id) + "Available"; }

std::string GameplayClaimedKey(int id) { return "Achievement" + std::to_string(id) + "Claimed"; }

std::vector<sdk::AchievementDefinition> GameplayAchievementDefinitions() {
  return {
      {1, "Ten minutes on the trail", "Drive for 10 minutes in total", TenMinutes},
      {2, "Fleet owner", "Buy the fifth jeep", 1},
      {3, "Twenty minutes on the trail", "Drive for 20 minutes in total", TwentyMinutes},
      {4, "Explorer", "Unlock four levels of one mode", ExplorerLevels},
      {5, "Fortune", "Earn 50,000 coins on missions", FortuneCoins},
      {6, "Trailblazer", "Unlock fourteen levels of one mode", TrailblazerLevels},
  };
}

int GameplayProgress(const sdk::AchievementDefinition& definition) {
  switch (definition.id) {
    case 1:
    case 3:
      return PlayerPrefs::GetInt("GameTime");
    case 2:
      return PlayerPrefs::GetInt(progress::DatabaseManager::VehicleKey(FleetVehicle)) != 0 ? 1 : 0;
    case 4:
    case 6:
      return MostLevelsUnlockedInAMode();
    case 5:
      return PlayerPrefs::GetInt("GameEarnings");
    default:
      return 0;
  }
}

sdk::Achievements MakeGameplayAchievements() {
  sdk::Achievements achievements(GameplayAchievementDefinitions());
  achievements.progress = GameplayProgress;
  return achievements;
}

void MirrorAvailableFlags() {
  for (int id = 1; id <= GameplayAchievementCount; ++id) {
    if (PlayerPrefs::GetInt(AvailableKey(id)) == 1 && !sdk::Achievements::IsUnlocked(id))
      sdk::Achievements::SetUnlocked(id, true);
  }
}

void RecordGameplayClaim(int id) {
  if (IsGameplayId(id)) PlayerPrefs::SetInt(GameplayClaimedKey(id), 1);
}

}  // namespace trailhead::engagement
