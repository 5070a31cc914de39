// The shortcuts the game takes for speed (silent clips for outputs nobody hears, triggers that
// meet only the jeep, animation detail by distance) must not change what a player sees
// happen: the bot's summaries are the same with "/performance/optimisations" on and off.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/level_definition.h"
#include "platform/store/key_value_store.h"
#include "tests/support/process.h"
#include "tests/support/sweep.h"
#include "tests/support/temp_dir.h"

namespace trailhead::testing {
namespace {

const std::filesystem::path Content = TRAILHEAD_SOURCE_CONTENT_DIR;

// The runs' settings: the ad-free ones, with the optimisations as asked.
std::string WriteConfig(const TempDir& dir, bool optimised) {
  nlohmann::json config = nlohmann::json::parse(std::ifstream(Content / "config/ads-off.json"));
  config["performance"]["optimisations"] = optimised;
  const std::string path = (dir.path() / (optimised ? "on.json" : "off.json")).string();
  std::ofstream(path) << config.dump();
  return path;
}

// Completions open levels up to 10 and the skip video the rest; the test opens those as the
// video would, and any level it reaches past a gap in a sanitizer sample.
bool OpenLevel(const TempDir& dir, int mode, std::size_t level) {
  std::string error;
  auto store = store::KeyValueStore::Open(dir.path() / "store.db", &error);
  if (store == nullptr) return false;
  store->SetInt("Mode" + std::to_string(mode) + "LevelsUnlocked", static_cast<int>(level));
  store->Commit();
  return true;
}

struct Summary {
  std::string outcome;
  int reward = -1;
  double seconds = -1.0;
  int exitCode = -1;
  std::string raw;
};

// Each mode's levels in order on one data dir, as a player meets them; a run that does not
// complete stops its mode, as a locked next level would.
std::vector<Summary> PlayMode(int mode, const std::vector<std::size_t>& levels, bool optimised) {
  TempDir dir;
  const std::string config = WriteConfig(dir, optimised);
  std::vector<Summary> summaries;
  for (std::size_t level : levels) {
    const bool opened = level == 0 || level == summaries.size();
    if ((level > 10 || !opened) && !OpenLevel(dir, mode, level)) break;
    std::vector<std::string> args{GameExecutable(),
                                  "--headless",
                                  "--autoplay",
                                  "--start-scene",
                                  "GamePlay",
                                  "--mode",
                                  std::to_string(mode),
                                  "--level",
                                  std::to_string(level),
                                  "--fixed-dt",
                                  "0.016666666666666666",
                                  "--config",
                                  config,
                                  "--data-dir",
                                  dir.str()};
    const ProcessResult result = RunProcess(args);
    Summary summary;
    summary.exitCode = result.exitCode;
    summary.raw = result.out + result.err;
    const nlohmann::json line = nlohmann::json::parse(result.out, nullptr, false);
    if (line.is_object()) {
      summary.outcome = line.value("outcome", "");
      summary.reward = line.value("reward", -1);
      summary.seconds = line.value("seconds", -1.0);
    }
    summaries.push_back(summary);
    if (result.exitCode != 0) break;
  }
  return summaries;
}

TEST(Optimisations, LeaveEveryBotSummaryAsItWas) {
  std::string error;
  const auto lists = content::LoadLevelLists(Content, &error);
  ASSERT_TRUE(lists.has_value()) << error;
  std::vector<std::vector<std::size_t>> levels(3);
  for (int mode = 0; mode < 3; ++mode) {
    levels[static_cast<std::size_t>(mode)] =
        SweepIndices(lists->modes[static_cast<std::size_t>(mode)].size());
  }
  std::vector<std::vector<Summary>> on(3), off(3);
  {
    std::vector<std::thread> threads;
    for (int mode = 0; mode < 3; ++mode) {
      threads.emplace_back([&, mode] { on[mode] = PlayMode(mode, levels[mode], true); });
      threads.emplace_back([&, mode] { off[mode] = PlayMode(mode, levels[mode], false); });
    }
    for (std::thread& thread : threads) thread.join();
  }
  for (int mode = 0; mode < 3; ++mode) {
    ASSERT_EQ(on[mode].size(), off[mode].size()) << "mode " << mode;
    for (std::size_t i = 0; i < on[mode].size(); ++i) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(levels[mode][i]));
      EXPECT_EQ(on[mode][i].exitCode, off[mode][i].exitCode) << on[mode][i].raw;
      ASSERT_FALSE(on[mode][i].outcome.empty()) << on[mode][i].raw;
      EXPECT_EQ(on[mode][i].outcome, off[mode][i].outcome);
      EXPECT_EQ(on[mode][i].reward, off[mode][i].reward);
      EXPECT_EQ(on[mode][i].seconds, off[mode][i].seconds);
    }
  }
}

}  // namespace
}  // namespace trailhead::testing
