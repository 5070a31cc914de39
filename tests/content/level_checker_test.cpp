/*
 * Checks a whole content folder, first through CheckContent and then through the command-line
 * tool. Each test writes a small valid folder with one level per mode, J, D and S, and one
 * vehicle. The fault table pairs an edit, which is a function that spoils the folder on disk, with
 * the text that the report must then contain. An edit has to run after the small content is
 * written, because it replaces or removes files that are already there.
 */
#include <gtest/gtest.h>

#include <functional>

#include "content/level_checker.h"
#include "tests/content/level_fixture.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace trailhead::content {
namespace {

using nlohmann::json;
using testing::SmallLevel;
using testing::WriteJson;
using testing::WriteSmallContent;

using Edit = std::function<void(const std::filesystem::path&)>;

// Must agree with the names and modes that WriteSmallContent uses, or an edited level would also
// be reported as listed under the wrong mode.
int ModeOf(const std::string& name) { return name == "J" ? 0 : (name == "D" ? 1 : 2); }

// Rewrites one of the small levels with a field set, or removed when `value` is empty.
Edit Change(const char* name, const char* pointer, std::optional<json> value) {
  return [=](const std::filesystem::path& dir) {
    // Starts again from the small level rather than from the file on disk, so a second change to
    // the same level would undo the first.
    json level = SmallLevel(ModeOf(name));
    const json::json_pointer at(pointer);
    if (value) {
      level[at] = *value;
    } else {
      // Erases by key, so the pointer's last part must name a member of an object; the JSON
      // library throws for a list element. For "/parking" the parent is the document root.
      level[at.parent_pointer()].erase(at.back());
    }
    WriteJson(dir / "Levels" / (std::string(name) + ".json"), level);
  };
}

Edit EditLevel(const char* name, const char* pointer, json value) {
  return Change(name, pointer, std::move(value));
}

Edit Remove(const char* name, const char* pointer) { return Change(name, pointer, std::nullopt); }

Edit Lists(json modes) {
  return [=](const std::filesystem::path& dir) {
    WriteJson(dir / "levels.json", {{"modes", modes}});
  };
}

TEST(LevelCheck, CleanContentPassesWithARouteOnEveryLevel) {
  trailhead::testing::TempDir dir;
  WriteSmallContent(dir.path());
  const ContentReport report = CheckContent(dir.path());
  EXPECT_TRUE(report.problems.empty()) << ::testing::PrintToString(report.problems);
  ASSERT_EQ(report.levels.size(), 3u);
  for (const LevelSummary& level : report.levels) {
    EXPECT_TRUE(level.routeFound) << level.name;
    // Start and parking lie 130 m apart in a straight line, from z = 40 to z = 170, so a real
    // route cannot be shorter than this floor.
    EXPECT_GT(level.routeM, 100.0f) << level.name;
    EXPECT_GT(level.triangles, 0);
  }
  EXPECT_EQ(report.vehicleCount, 1);
}

TEST(LevelCheck, EachKindOfFaultIsReportedWithItsFileAndField) {
  const struct {
    const char* what;
    Edit edit;
    const char* expected;
  } cases[] = {
      {"missing level file",
       [](const std::filesystem::path& dir) { std::filesystem::remove(dir / "Levels" / "D.json"); },
       "levels.json: /modes/1/0: there is no level file"},
      {"malformed JSON",
       [](const std::filesystem::path& dir) { std::ofstream(dir / "Levels" / "S.json") << "{"; },
       "S.json: is not valid JSON"},
      {"missing field", Remove("J", "/parking"), "J.json: /parking: is missing"},
      {"wrong type", EditLevel("J", "/timeS", "60"), "J.json: /timeS: must be a whole number"},
      {"empty mode list", Lists({{"J"}, json::array(), {"S"}}),
       "levels.json: /modes/1: the Desert list is empty"},
      {"level in the wrong mode", EditLevel("D", "/mode", 2),
       "D.json: /mode: is 2 but levels.json lists D under Desert"},
      {"unknown name", Lists({{"J", "Nowhere"}, {"D"}, {"S"}}),
       "levels.json: /modes/0/1: there is no level file"},
      {"listed twice", Lists({{"J"}, {"D", "J"}, {"S"}}), "levels.json: /modes/1/1: J is listed"},
      {"start outside the terrain", EditLevel("J", "/start/xzM", {250, 40}),
       "J.json: /start/xzM: lies outside the terrain"},
      {"parking in the water", EditLevel("J", "/parking/xzM", {75, 100}),
       "J.json: /parking: lies in the water"},
      {"checkpoint in the water", EditLevel("S", "/checkpoints/0/xzM", {80, 110}),
       "S.json: /checkpoints/0: lies in the water"},
      {"no checkpoint", EditLevel("J", "/checkpoints", json::array()),
       "J.json: /checkpoints: needs at least one checkpoint"},
      {"no water", EditLevel("J", "/failZones", json::array()),
       "J.json: /failZones: needs at least one water zone"},
      {"no route", EditLevel("J", "/failZones/0", {{"minXZM", {0, 60}}, {"maxXZM", {200, 76}}}),
       "J.json: /parking: no route from the start"},
      {"respawn facing back", EditLevel("D", "/checkpoints/0/yawDeg", 180),
       "D.json: /checkpoints/0/yawDeg: faces away"},
      {"completion camera in front of the jeep",
       [](const std::filesystem::path& dir) {
         // This fault needs two fields changed at once, which Change cannot do. The jeep parks at
         // (40, 170) facing north, so a camera at z = 180 is 10 m ahead of it, where the small
         // level's own camera at z = 160 is behind.
         json level = SmallLevel(1);
         level["destination"] = {{"kind", "camp"}, {"distanceM", 14}};
         level["cameraEnd"]["xzM"] = {42, 180};
         WriteJson(dir / "Levels" / "D.json", level);
       },
       "D.json: /cameraEnd/xzM: must stand behind the parked jeep"},
      {"missing vehicle",
       [](const std::filesystem::path& dir) {
         WriteJson(dir / "vehicles.json", {{"vehicles", {"Ranger", "Ghost"}}});
       },
       "Ghost.json: does not exist"},
  };
  for (const auto& c : cases) {
    // A fresh folder for every case keeps one fault from showing up in the next case's report.
    trailhead::testing::TempDir dir;
    WriteSmallContent(dir.path());
    c.edit(dir.path());
    const std::vector<std::string> problems = CheckContent(dir.path()).problems;
    // One matching line is enough, since a single edit may rightly cause more than one problem.
    // The "no route" case lays water over the full width between z = 60 and 76, across the road
    // but short of the checkpoint at z = 100.
    const bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
      return p.find(c.expected) != std::string::npos;
    });
    EXPECT_TRUE(found) << c.what << ": expected \"" << c.expected << "\" among "
                       << ::testing::PrintToString(problems);
  }
}

TEST(LevelCheck, TheToolExitsOneOnAProblemAndZeroWithASummary) {
  const std::string tool = std::string(TRAILHEAD_BINARY_DIR) + "/tools/level_check";
  trailhead::testing::TempDir dir;
  WriteSmallContent(dir.path());
  trailhead::testing::ProcessResult clean =
      trailhead::testing::RunProcess({tool, "--content-dir", dir.str()});
  EXPECT_EQ(clean.exitCode, 0) << clean.out << clean.err;
  EXPECT_NE(clean.out.find("3 levels and 1 vehicles"), std::string::npos) << clean.out;

  // The same folder is spoiled and checked again, so this one missing field is the only difference
  // between exit code 0 and exit code 1.
  Remove("S", "/checkpoints")(dir.path());
  trailhead::testing::ProcessResult bad =
      trailhead::testing::RunProcess({tool, "--content-dir", dir.str()});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.out.find("S.json: /checkpoints: is missing"), std::string::npos) << bad.out;
}

}  // namespace
}  // namespace trailhead::content
