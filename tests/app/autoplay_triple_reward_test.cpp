// The bot's paid path: with the triple-reward setting it watches the completion screen's video,
// so a whole run pays the level three times, ads and all, from a fresh install.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "content/level_definition.h"
#include "platform/store/key_value_store.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace trailhead::testing {
namespace {

const std::filesystem::path Content = TRAILHEAD_SOURCE_CONTENT_DIR;

// Returns -1 when the lists or the level cannot be loaded, so the caller's check for a reward
// above zero stops the test before 3 * -1 is compared with anything.
int FirstLevelReward(int mode) {
  std::string error;
  const auto lists = content::LoadLevelLists(Content, &error);
  if (!lists) return -1;
  const auto level = content::LevelDefinition::Load(
      Content / "Levels" / (lists->modes[mode][0] + ".json"), &error);
  return level ? level->rewardCoins : -1;
}

TEST(AutoplayRun, TakesTheTripleRewardWhenItsSettingSaysSo) {
  TempDir dir;
  const ProcessResult result = RunProcess({GameExecutable(), "--headless", "--autoplay", "--mode",
                                           "0", "--level", "0", "--data-dir", dir.str(), "--config",
                                           (Content / "config" / "autoplay-triple.json").string()});
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  // With exceptions turned off, malformed output gives a discarded value that is not an object, so
  // the next check can print the raw output instead of the test ending in a throw.
  const nlohmann::json summary = nlohmann::json::parse(result.out, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << "one JSON line on stdout: " << result.out;
  const int reward = FirstLevelReward(0);
  ASSERT_GT(reward, 0);
  EXPECT_EQ(summary["outcome"], "complete");
  EXPECT_EQ(summary["reward"], reward);
  // The summary keeps the single reward apart from the wallet: for a level worth 100, "reward"
  // must be 100 and "coins" 300.
  EXPECT_EQ(summary["coins"], 3 * reward) << "a fresh wallet holds the reward three times";
  EXPECT_EQ(result.err.find("the triple reward was not paid"), std::string::npos);

  std::string error;
  // The run has exited by now, so opening its store shows that the tripled sum reached the disk
  // and not just the summary.
  auto store = store::KeyValueStore::Open(dir.path() / "store.db", &error);
  ASSERT_NE(store, nullptr) << error;
  EXPECT_EQ(store->GetInt("Coins", 0), 3 * reward);
  EXPECT_EQ(store->GetInt("GameEarnings", 0), 3 * reward);
}

}  // namespace
}  // namespace trailhead::testing
