/*
 * Loads vehicle prices and level rewards from the content directory and turns them into a Markdown
 * report of how many missions each jeep costs. LoadEconomy gathers the data, MissionsToAfford
 * plays a sequence of rewards from RewardOrder against one price, and EconomyTableMarkdown asks it
 * once per jeep, mode and plan. Rewards are indexed by mode and then level, and jeeps by vehicle
 * number, so the order of the loaded lists carries meaning.
 */
#include "content/economy_table.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "content/level_definition.h"
#include "content/vehicle_template.h"

namespace trailhead::content {
namespace {

// Indexed by mode like the rewards, which is why the table's loops over modes also stop at 3.
constexpr const char* ModeNames[3] = {"Jungle", "Desert", "Snow"};

// The plan's levels' rewards in the order the player meets them.
std::vector<int> RewardOrder(const EconomyContent& economy, int mode) {
  if (mode >= 0) {
    // An empty order makes MissionsToAfford answer -1, shown as "never".
    if (static_cast<std::size_t>(mode) >= economy.rewards.size()) return {};
    return economy.rewards[static_cast<std::size_t>(mode)];
  }
  // Level i of every mode before level i + 1 of any.
  std::vector<int> order;
  std::size_t longest = 0;
  for (const std::vector<int>& levels : economy.rewards) longest = std::max(longest, levels.size());
  // Rewards {10, 20}, {30} and {40, 50} come out as 10, 30, 40, 20, 50: a mode that has run out of
  // levels is skipped.
  for (std::size_t i = 0; i < longest; ++i) {
    for (const std::vector<int>& levels : economy.rewards)
      if (i < levels.size()) order.push_back(levels[i]);
  }
  return order;
}

std::string Cell(int missions) {
  if (missions < 0) return "never";
  return std::to_string(missions);
}

std::string Thousands(int value) {
  const std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::size_t left = digits.size() - i;
    // For 12500 three digits are left at i = 2, giving 12,500. The look at the previous character
    // keeps -500 from becoming -,500.
    if (i > 0 && left % 3 == 0 && digits[i - 1] != '-') out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace

EconomyContent LoadEconomy(const std::filesystem::path& contentDir, std::string* error) {
  EconomyContent economy;
  std::string why;
  const std::vector<std::string> jeeps = LoadVehicleList(contentDir, &why);
  const std::optional<LevelLists> lists = LoadLevelLists(contentDir, &why);
  // Both loaders report into the same string, so a message from either one drops the whole load
  // instead of returning half an economy.
  if (!why.empty() || !lists) {
    if (error != nullptr) *error = why;
    return {};
  }
  for (const std::string& name : jeeps) {
    std::optional<VehicleDefinition> jeep =
        VehicleDefinition::Load(contentDir / "JeepsPlayers" / (name + ".json"), &why);
    if (!jeep) {
      if (error != nullptr) *error = why;
      return {};
    }
    economy.jeeps.push_back({jeep->displayName, jeep->price});
  }
  for (const std::vector<std::string>& mode : lists->modes) {
    // These references stay good through the inner loop, which grows only the inner vectors.
    std::vector<int>& rewards = economy.rewards.emplace_back();
    std::vector<std::string>& names = economy.names.emplace_back();
    for (const std::string& name : mode) {
      std::optional<LevelDefinition> level =
          LevelDefinition::Load(contentDir / "Levels" / (name + ".json"), &why);
      if (!level) {
        if (error != nullptr) *error = why;
        return {};
      }
      rewards.push_back(level->rewardCoins);
      names.push_back(level->displayName);
    }
  }
  return economy;
}

int MissionsToAfford(const EconomyContent& economy, int price, const EarningPlan& plan) {
  long long coins = 0;
  if (plan.calendar)
    coins += std::accumulate(std::begin(CalendarWeekCoins), std::end(CalendarWeekCoins), 0LL);
  // The calendar week sums to 90000 coins, so with it a price up to that needs no mission.
  if (coins >= price) return 0;
  const std::vector<int> order = RewardOrder(economy, plan.mode);
  // The last reward is the divisor below, so it has to be positive.
  if (order.empty() || order.back() <= 0) return -1;
  const long long factor = plan.tripleReward ? 3 : 1;
  int missions = 0;
  for (const int reward : order) {
    coins += factor * reward;
    ++missions;
    if (coins >= price) return missions;
  }
  const long long replay = factor * order.back();
  // Rounds up. With rewards 100 and 200 and a price of 1000, two missions earn 300; the missing
  // 700 takes (700 + 199) / 200 = 4 replays, six missions in all.
  return missions + static_cast<int>((price - coins + replay - 1) / replay);
}

std::string EconomyTableMarkdown(const EconomyContent& economy) {
  std::string out;
  out += "Rewards (coins paid on completion):\n\n| level |";
  for (std::size_t m = 0; m < economy.rewards.size() && m < 3; ++m)
    out += std::string(" ") + ModeNames[m] + " |";
  out += "\n|---|";
  for (std::size_t m = 0; m < economy.rewards.size() && m < 3; ++m) out += "---:|";
  out += "\n";
  std::size_t longest = 0;
  for (const std::vector<int>& levels : economy.rewards) longest = std::max(longest, levels.size());
  for (std::size_t i = 0; i < longest; ++i) {
    out += "| " + std::to_string(i) + " |";
    for (std::size_t m = 0; m < economy.rewards.size() && m < 3; ++m)
      out += " " + (i < economy.rewards[m].size() ? Thousands(economy.rewards[m][i]) : "") + " |";
    out += "\n";
  }
  out +=
      "\nMissions to afford each jeep from a fresh install (plain / with the calendar's first "
      "week / with every reward tripled), playing one mode's levels in order or the three modes "
      "in turn, then replaying the last level. The calendar also gives vehicles 1 and 2.\n\n"
      "| jeep | price | Jungle | Desert | Snow | all modes |\n|---|---:|---|---|---|---|\n";
  for (std::size_t v = 0; v < economy.jeeps.size(); ++v) {
    const EconomyContent::Jeep& jeep = economy.jeeps[v];
    out += "| " + std::to_string(v) + " " + jeep.displayName + " | " + Thousands(jeep.price) + " |";
    // The calendar hands over these vehicles outright, so their middle figure reads "given" and no
    // count is made.
    const bool given = std::find(std::begin(CalendarVehicles), std::end(CalendarVehicles),
                                 static_cast<int>(v)) != std::end(CalendarVehicles);
    // The order must match the heading's columns; -1 is "all modes".
    for (const int mode : {0, 1, 2, -1}) {
      const int plain = MissionsToAfford(economy, jeep.price, {mode, false, false});
      const int calendar = given ? 0 : MissionsToAfford(economy, jeep.price, {mode, true, false});
      const int triple = MissionsToAfford(economy, jeep.price, {mode, false, true});
      out += " " + Cell(plain) + " / " + (given ? std::string("given") : Cell(calendar)) + " / " +
             Cell(triple) + " |";
    }
    out += "\n";
  }
  return out;
}

}  // namespace trailhead::content
