#pragma once

#include <array>
#include <string>

namespace trailhead::engagement {

/// What the gameplay measures an achievement by.
enum class AchievementMeasure {
  PlayTimeS,             // "GameTime": seconds played in missions, in total
  VehicleBought,         // whether the vehicle of index `threshold` has been bought
  ModeLevelsUnlocked,    // a mode's unlock progress right after a completion
  MissionEarningsCoins,  // "GameEarnings": coins earned in missions, in total
};

/// One of the six achievements the gameplay awards.
struct GameplayAchievement {
  int id = 0;  // 1 to 6; the stored keys carry it
  const char* title = "";
  const char* description = "";
  AchievementMeasure measure = AchievementMeasure::PlayTimeS;
  /// In the measure's units. A running total counts once it is at least this; the unlock
  /// progress and a vehicle index count only when they are exactly this.
  int threshold = 0;
};

/// The single table of the gameplay's achievements and the rules of their stored flags:
/// "Achievement<n>Available" is raised when the measure reaches the threshold, and no longer
/// once "Achievement<n>Claimed" is set. Claiming one pays no coins. The mission controller
/// reports its measures here; the achievements screen lists the table. Main thread only.
class AchievementCatalog {
 public:
  static constexpr int Count = 6;
  static constexpr const char* PlayTimeKey = "GameTime";
  static constexpr const char* EarningsKey = "GameEarnings";

  static const std::array<GameplayAchievement, Count>& Entries();
  /// The entry of `id`, or nullptr outside the six.
  static const GameplayAchievement* Find(int id);

  static std::string AvailableKey(int id);
  static std::string ClaimedKey(int id);
  static bool IsClaimed(int id);
  /// Some achievement of `measure` is still unclaimed, so the measure is worth keeping.
  static bool Tracks(AchievementMeasure measure);

  /// Raises the Available flag of every unclaimed achievement of `measure` that `value`
  /// reaches. Never lowers one.
  static void Report(AchievementMeasure measure, int value);
  /// Marks `id` claimed, so the gameplay stops tracking it (ids outside the six are ignored).
  static void RecordClaim(int id);

  /// How far the player has come toward `achievement`, in its threshold's units (a vehicle:
  /// 1 once bought), from the store.
  static int Progress(const GameplayAchievement& achievement);
  /// The full mark of `Progress`.
  static int ProgressTarget(const GameplayAchievement& achievement);
};

}  // namespace trailhead::engagement
