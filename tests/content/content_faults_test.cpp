/*
 * Copies the shipped content into a temporary directory, damages one file there and checks that
 * the matching loader refuses it with a message naming both the file and the field or reason. A
 * row of a fault table gets its own fresh copy, so one fault cannot hide or cause another. The
 * loaders report refusal through a null, false or empty result together with an error string, and
 * the tests check both halves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/level_definition.h"
#include "content/level_template.h"
#include "content/vehicle_template.h"
#include "tests/content/level_fixture.h"
#include "tests/support/temp_dir.h"

namespace trailhead::content {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One change to a shipped file: the value at a JSON pointer, or the whole file's text.
struct Fault {
  // Shown through SCOPED_TRACE in the table loops, so a failed check tells which row it came from.
  const char* name;
  const char* pointer;  // empty: `text` replaces the file
  json value;
  std::string text;
  const char* says;  // the field (or reason) the refusal must name
};

// A copy of the shipped content with one file faulted.
class FaultedContent {
 public:
  FaultedContent(const std::string& relative, const Fault& fault) {
    // The shipped tree is only read. Edits land in the copy, which must be complete because
    // loading may follow one file to others.
    fs::copy(testing::ShippedContent, dir_.path(), fs::copy_options::recursive);
    const fs::path file = dir_.path() / relative;
    // Whole-file faults carry raw text because some cannot exist as a json value, such as
    // truncated input or 1e999, which is beyond the range of a double.
    if (fault.pointer[0] == '\0') {
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before a loader opens it.
      std::ofstream(file, std::ios::binary | std::ios::trunc) << fault.text;
      return;
    }
    json document = json::parse(std::ifstream(file));
    // Assigning through a pointer creates a missing object key instead of failing. A misspelt
    // pointer would therefore leave the real field valid and the row would test nothing.
    document[json::json_pointer(fault.pointer)] = fault.value;
    testing::WriteJson(file, document);
  }
  const fs::path& path() const { return dir_.path(); }

 private:
  trailhead::testing::TempDir dir_;
};

// Levels are grouped by mode, hence two indexes. Reading the name from the list keeps the tests
// working when levels are renamed or reordered.
std::string FirstLevel() {
  return json::parse(std::ifstream(testing::ShippedContent / "levels.json"))["modes"][0][0];
}

std::string FirstVehicle() {
  return json::parse(std::ifstream(testing::ShippedContent / "vehicles.json"))["vehicles"][0];
}

// Each of these crashed, hung or ran out of memory when the game loaded it unchecked.
TEST(ContentFaults, LevelsOutOfRangeAreRefusedAtLoadWithTheirFileAndField) {
  const json copies = json::array({json::parse(R"({"kind": "cone", "xzM": [50, 50]})")});
  json props = json::array();
  for (int i = 0; i < 5000; ++i) props.push_back(copies[0]);
  // `says` can be deeper than `pointer`: the door row replaces the whole /doors array but expects
  // the refusal to point at /doors/0/widthM, the element at fault.
  const Fault faults[] = {
      {"no terrain", "/terrain/sizeM", 0, "", "/terrain/sizeM"},
      {"negative terrain", "/terrain/sizeM", -400, "", "/terrain/sizeM"},
      {"terrain of 25 TB", "/terrain/sizeM", 1e7, "", "/terrain/sizeM"},
      {"a billion octaves", "/terrain/octaves", 1000000000, "", "/terrain/octaves"},
      {"a door 10,000 km wide", "/doors", json::parse(R"([{"xzM": [100, 100], "widthM": 1e7}])"),
       "", "/doors/0/widthM"},
      {"100,000 cargo items", "/cargo/count", 100000, "", "/cargo/count"},
      {"a negative reward", "/rewardCoins", -1000000, "", "/rewardCoins"},
      {"thousands of props", "/props", props, "", "/props"},
      {"a number past a double", "", {}, R"({"schemaVersion": 1e999})", "too large"},
      {"truncated", "", {}, R"({"schemaVersion": 1, "terr)", "not valid JSON"},
      {"an array", "", {}, "[]", "must be an object"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    const std::string name = FirstLevel();
    FaultedContent content("Levels/" + name + ".json", fault);
    std::string error;
    EXPECT_EQ(PrepareLevel(content.path(), name, &error), nullptr);
    EXPECT_NE(error.find(name + ".json"), std::string::npos) << error;
    EXPECT_NE(error.find(fault.says), std::string::npos) << error;
  }
}

TEST(ContentFaults, JeepsThatCannotDriveAreRefusedWithTheirFileAndField) {
  const Fault faults[] = {
      {"no mass", "/physics/massKg", 0, "", "/physics/massKg"},
      {"negative mass", "/physics/massKg", -1400, "", "/physics/massKg"},
      {"no wheels", "/physics/wheelRadiusM", 0, "", "/physics/wheelRadiusM"},
      {"a flat chassis", "/model/parts/0/sizeM", json::array({2, 0, 4}), "",
       "/model/parts/0/sizeM"},
      {"a chassis a kilometre long", "/model/parts/0/sizeM", json::array({2, 1, 1000}), "",
       "/model/parts/0/sizeM"},
      {"a directory", "", {}, "", "is a directory"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    const std::string name = FirstVehicle();
    const std::string relative = "JeepsPlayers/" + name + ".json";
    FaultedContent content(relative, fault);
    // The constructor can only write text, so this row is finished here. The file has to go first,
    // since a directory cannot be created over it. The row is recognised by its `says` text, so
    // the two strings must change together.
    if (std::string(fault.says) == "is a directory") {
      fs::remove(content.path() / relative);
      fs::create_directory(content.path() / relative);
    }
    std::string error;
    EXPECT_FALSE(
        VehicleDefinition::Load(content.path() / "JeepsPlayers" / (name + ".json"), &error));
    EXPECT_NE(error.find(name + ".json"), std::string::npos) << error;
    EXPECT_NE(error.find(fault.says), std::string::npos) << error;
  }
}

TEST(ContentFaults, ListsOfTheWrongKindAreRefusedNotFollowed) {
  const Fault faults[] = {
      {"vehicles as an array", "", {}, R"(["Ranger"])", "must be an object"},
      {"vehicles as a string", "", {}, R"("Ranger")", "must be an object"},
      {"vehicle names of the wrong kind", "/vehicles", json::array({1, 2}), "", "/vehicles/0"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    FaultedContent content("vehicles.json", fault);
    std::string error;
    // An empty list could also mean that no vehicles are listed; the error text is what shows a
    // refusal.
    EXPECT_TRUE(LoadVehicleList(content.path(), &error).empty());
    EXPECT_NE(error.find("vehicles.json"), std::string::npos) << error;
    EXPECT_NE(error.find(fault.says), std::string::npos) << error;
  }
  FaultedContent levels("levels.json", {"modes as a string", "/modes", "Jungle", "", ""});
  std::string error;
  EXPECT_FALSE(LoadLevelLists(levels.path(), &error));
  // Stricter than the loops above: this also fixes the "file: field" form of the message.
  EXPECT_NE(error.find("levels.json: /modes"), std::string::npos) << error;
}

}  // namespace
}  // namespace trailhead::content
