/*
 * Checks how many missions it takes to afford a jeep under different earning plans, and that the
 * table in the content README equals the one generated from the shipped files. The counting cases
 * use a small invented economy whose sums can be done by hand. The README case loads the real
 * content, so a change there that alters the table fails until the README is updated.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/economy_table.h"
#include "tests/content/level_fixture.h"

namespace trailhead::content {
namespace {

EconomyContent SmallEconomy() {
  EconomyContent economy;
  economy.jeeps = {{"Free", 0}, {"Cheap", 2500}, {"Dear", 100000}};
  // One row per mode, one reward per level; the differing lengths let the cases tell modes apart.
  economy.rewards = {{1000, 1500}, {2000}, {500, 600}};
  return economy;
}

TEST(EconomyTable, CountsMissionsInPlanOrderThenReplaysTheLastLevel) {
  const EconomyContent economy = SmallEconomy();
  struct Case {
    int price;
    EarningPlan plan;
    int missions;
  };
  // The two calendar rows bracket its sum: it reaches 90000, but adding one 500 reward must stay
  // short of 90600, so it is below 90100.
  const Case cases[] = {
      {0, {0, false, false}, 0},     {2500, {0, false, false}, 2},  // 1000 + 1500
      {2501, {0, false, false}, 3},                                 // then the last level again
      {2500, {0, false, true}, 1},                                  // 3000 tripled at once
      {2500, {-1, false, false}, 2},                                // Jungle 0, Desert 0 in turn
      {3500, {-1, false, false}, 3},                                // then Snow 0
      {90000, {2, true, false}, 0},                                 // the calendar's week covers it
      {90600, {2, true, false}, 2},                                 // 500 + 600 on top of it
      {10000, {1, false, false}, 5},                                // one level, replayed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MissionsToAfford(economy, c.price, c.plan), c.missions)
        << "price " << c.price << " mode " << c.plan.mode;
  }
  // Replaying a level that pays nothing never reaches the price, so the count must end with -1. A
  // mode past the last row gives the same answer.
  EconomyContent unpaid = economy;
  unpaid.rewards = {{0}};
  EXPECT_EQ(MissionsToAfford(unpaid, 10, {0, false, false}), -1);
  EXPECT_EQ(MissionsToAfford(economy, 10, {7, false, false}), -1);
}

TEST(EconomyTable, ReadmeShowsTheTableOfTheShippedFiles) {
  std::string error;
  const EconomyContent economy = LoadEconomy(testing::ShippedContent, &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_FALSE(economy.jeeps.empty());
  std::ifstream file(testing::ShippedContent / "README.md");
  std::stringstream text;
  text << file.rdbuf();
  const std::string readme = text.str();
  const std::string begin = "<!-- economy table: tools/economy_table -->\n";
  const std::string end = "<!-- end of economy table -->";
  const std::size_t from = readme.find(begin);
  const std::size_t to = readme.find(end);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // `from` is where the opening marker begins, so its length is added to the start and taken off
  // the count.
  EXPECT_EQ(readme.substr(from + begin.size(), to - from - begin.size()),
            EconomyTableMarkdown(economy))
      << "run build/default/tools/economy_table and paste its output into content/README.md";
}

}  // namespace
}  // namespace trailhead::content
