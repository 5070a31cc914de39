/*
 * Plays the first level of mode 0 with the bot in a separate process, then checks what the run
 * left behind. One test reads the analytics file from the data dir and asks a second launch on the
 * same dir for the pending notifications. The other makes the analytics file impossible to open
 * and expects the mission to finish all the same.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace trailhead::testing {
namespace {

// A missing file gives an empty list, while a blank or malformed line makes the parse throw and so
// fails the test.
std::vector<nlohmann::json> JsonLines(std::istream& in) {
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(EngagementRun, AMissionReachesAnalyticsAndLeavesTheRemindersPending) {
  TempDir dir;
  const ProcessResult run =
      RunProcess({GameExecutable(), "--headless", "--autoplay", "--start-scene", "GamePlay",
                  "--mode", "0", "--level", "0", "--data-dir", dir.str()});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  std::ifstream file(dir.path() / "analytics.jsonl");
  std::vector<std::string> progression;
  // Other categories are passed over, but the order of the progression events counts: the start
  // must come before the completion.
  for (const nlohmann::json& line : JsonLines(file)) {
    if (line["category"] == "progression")
      progression.push_back(line["status"].get<std::string>() + " " +
                            line["event"].get<std::string>());
  }
  EXPECT_EQ(progression,
            (std::vector<std::string>{"Start JungleLevelNo0", "Complete JungleLevelNo0"}));

  const ProcessResult list =
      RunProcess({GameExecutable(), "--list-notifications", "--data-dir", dir.str()});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  std::istringstream out(list.out);
  std::set<int> ids;
  // The offset must be numeric, as in 2024-05-01T09:30:00+02:00; a time ending in "Z" does not
  // match.
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
  for (const nlohmann::json& line : JsonLines(out)) {
    ids.insert(line["id"].get<int>());
    EXPECT_TRUE(std::regex_match(line["deliveryTime"].get<std::string>(), iso)) << line;
    for (const char* field : {"channel", "title", "body"}) EXPECT_TRUE(line[field].is_string());
    EXPECT_TRUE(line["reschedule"].is_boolean());
  }
  EXPECT_EQ(ids, (std::set<int>{3, 4, 5, 10}));
}

TEST(EngagementRun, AnAnalyticsFileThatCannotBeWrittenIsLoggedOnceAndTheMissionPlaysOn) {
  TempDir dir;
  // A directory in the file's place defeats opening it for writing even for root, whom file
  // permissions would not stop.
  std::filesystem::create_directories(dir.path() / "analytics.jsonl");
  const ProcessResult run =
      RunProcess({GameExecutable(), "--headless", "--autoplay", "--start-scene", "GamePlay",
                  "--mode", "0", "--level", "0", "--data-dir", dir.str()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::size_t count = 0;
  for (std::size_t at = run.err.find("analytics: cannot write"); at != std::string::npos;
       at = run.err.find("analytics: cannot write", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << run.err;
}

}  // namespace
}  // namespace trailhead::testing
