#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trailhead::content {

/// The first week of the daily calendar as the wallet pays it: coins by day index, and the
/// vehicles it gives (day 2 and day 5).
inline constexpr int CalendarWeekCoins[7] = {5000, 10000, 0, 20000, 25000, 0, 30000};
inline constexpr int CalendarVehicles[2] = {1, 2};

/// What the economy is made of, as the content files ship it.
struct EconomyContent {
  struct Jeep {
    std::string displayName;
    int price = 0;
  };
  std::vector<Jeep> jeeps;                      // in vehicle order
  std::vector<std::vector<int>> rewards;        // per mode, per level: coins on completion
  std::vector<std::vector<std::string>> names;  // per mode, per level: display names
};

/// Reads the vehicle and level lists and every listed file's price or reward; empty lists
/// and the first problem in `error` when a file cannot be read.
EconomyContent LoadEconomy(const std::filesystem::path& contentDir, std::string* error);

/// How a player earns, for counting missions.
struct EarningPlan {
  int mode = -1;              // 0 to 2: that mode's levels in order; -1: the three modes in turn
  bool calendar = false;      // the calendar's first week claimed on top
  bool tripleReward = false;  // every completion's reward tripled by the rewarded video
};

/// Missions, from a fresh install, until the coins cover `price`: the plan's levels in order
/// (levels 11 on count as opened by the skip video), then the last level replayed. 0 when the
/// price is already covered; -1 when no mission pays.
int MissionsToAfford(const EconomyContent& economy, int price, const EarningPlan& plan);

/// The economy table in Markdown: every level's reward, then for every jeep the missions to
/// afford it by plan, with and without the calendar and the triple reward.
std::string EconomyTableMarkdown(const EconomyContent& economy);

}  // namespace trailhead::content
