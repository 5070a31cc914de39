/*
 * Tests how a level file is refused, at three stages. Parse rejects missing fields and wrong types
 * and stops with one error; Validate takes a document that parsed and returns a list of problems
 * with its values and layout; Load and LoadLevelLists add the faults of the file itself. In each
 * case the message must name the field by its JSON path, after the file name or, where Parse has
 * none, after "level". The small helpers at the top make one-change copies of a good document for
 * the case tables.
 */
#include <gtest/gtest.h>

#include "content/level_definition.h"
#include "tests/content/level_fixture.h"
#include "tests/support/temp_dir.h"

namespace trailhead::content {
namespace {

using nlohmann::json;
using testing::SmallLevel;

// Takes the document by value, so the caller's good copy stays whole for the next case. The last
// part of the pointer must be an object's key, not a list index.
json Without(json document, const char* pointer) {
  const json::json_pointer at(pointer);
  document[at.parent_pointer()].erase(at.back());
  return document;
}

// Also adds a field the document lacks: the JSON library creates the missing key on assignment,
// which is how the small level gains its cargo, fences and bridges.
json With(json document, const char* pointer, json value) {
  document[json::json_pointer(pointer)] = std::move(value);
  return document;
}

// A list with one round patch. The small level's pond ends at x = 90, so a patch at (100, 100)
// with radius 10 just touches it and is expected to be refused. The one at (55, 100) reaches x =
// 45, a metre short of the road's edge at 44, and must still count as reaching the road.
json Patch(const char* kind, float x, float z, float radius) {
  return json::array({{{"kind", kind}, {"xzM", {x, z}}, {"radiusM", radius}}});
}

// A list with one fence; the y of each vec2 is the level's z. The fence from (10, 60) to (70, 60)
// cuts the road at x = 40, and the one from (100, 1) to (199, 199) is about 221 m long, over the
// 200 m limit.
json Fence(const std::vector<glm::vec2>& points) {
  json list = json::array();
  for (const glm::vec2& p : points) list.push_back({p.x, p.y});
  return json::array({{{"points", list}}});
}

// A list with one bridge. From (50, 100) to (100, 100) it spans the pond with dry ground at both
// ends; at z = 30 it passes south of the water, and a start at (70, 100) stands in it.
json Bridge(glm::vec2 from, glm::vec2 to, float width) {
  return json::array({{{"fromXZM", {from.x, from.y}}, {"toXZM", {to.x, to.y}}, {"widthM", width}}});
}

TEST(LevelFormat, MissingOrWrongTypedFieldsAreRefusedNamingTheField) {
  const json good = SmallLevel();
  std::string error;
  ASSERT_TRUE(LevelDefinition::Parse(good, &error).has_value()) << error;
  // Parse does not round or convert: 1.5 is refused as a whole number, and so is the word "jungle"
  // as a mode. Names are matched exactly too, so "Crate" is refused as a kind of cargo although
  // "crate" is a valid prop.
  const std::pair<json, const char*> cases[] = {
      {Without(good, "/schemaVersion"), "level: /schemaVersion: is missing"},
      {Without(good, "/terrain"), "level: /terrain: is missing"},
      {Without(good, "/terrain/seed"), "level: /terrain/seed: is missing"},
      {Without(good, "/checkpoints"), "level: /checkpoints: is missing"},
      {Without(good, "/failZones/0/minXZM"), "level: /failZones/0/minXZM: is missing"},
      {Without(good, "/parking"), "level: /parking: is missing"},
      {With(good, "/mode", "jungle"), "level: /mode: must be a whole number"},
      {With(good, "/timeS", 1.5), "level: /timeS: must be a whole number"},
      {With(good, "/start/xzM", {1}), "level: /start/xzM: must be [x, z]"},
      {With(good, "/terrain/roads/0/points/1", "x"), "level: /terrain/roads/0/points/1: must be"},
      {With(good, "/parking", 3), "level: /parking: must be an object"},
      {With(good, "/cargo", {{"kind", "Crate"}, {"count", 1}}),
       "level: /cargo/kind: must be one of"},
      {With(good, "/areaTriggers", json::parse(R"([{"xzM": [1, 1], "content": {"kind": "x"}}])")),
       "level: /areaTriggers/0/content/kind: must be"},
      {With(good, "/props", json::object()), "level: /props: must be a list"},
      {With(good, "/groundPatches", json::parse(R"([{"kind": "sand", "xzM": [100, 40]}])")),
       "level: /groundPatches/0/kind: must be \"mud\" or \"rough\""},
      {With(good, "/fences", json::parse(R"([{"points": 3}])")),
       "level: /fences/0/points: must be a list"},
  };
  for (const auto& [document, expected] : cases) {
    // Cleared so that a message left by the previous case cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(LevelDefinition::Parse(document, &error).has_value()) << expected;
    EXPECT_NE(error.find(expected), std::string::npos) << "got: " << error;
  }
}

TEST(LevelFormat, UnknownKeysAreIgnoredAndReservedListsKept) {
  json document = SmallLevel();
  document["weather"] = "storm";
  document["terrain"]["erosion"] = 3;
  document["checkpoints"][0]["banner"] = true;
  std::string error;
  std::optional<LevelDefinition> level = LevelDefinition::Parse(document, &error);
  ASSERT_TRUE(level.has_value()) << error;
  EXPECT_TRUE(level->props.empty());
  EXPECT_TRUE(level->pedestrians.empty());
  // Defaults fill what a file leaves out.
  EXPECT_FLOAT_EQ(level->start.heightM, 0.6f);
  EXPECT_FLOAT_EQ(level->cameraEnd.heightM, 5.0f);
  EXPECT_EQ(level->checkpoints[0].sizeM, glm::vec3(10.0f, 4.0f, 3.0f));
  // An absent surface height stays empty instead of taking a default, so code that reads it can
  // tell that the file gave none.
  EXPECT_FALSE(level->failZones[0].surfaceHeightM.has_value());

  document["props"] = json::array({{{"kind", "crate"}, {"xzM", {1, 2}}}});
  document["pedestrians"] = json::array();
  level = LevelDefinition::Parse(document, &error);
  ASSERT_TRUE(level.has_value()) << error;
  ASSERT_EQ(level->props.size(), 1u);
  EXPECT_EQ(level->props[0].kind, PropKind::Crate);
}

TEST(LevelFormat, ValidationNamesTheFileAndTheFieldOfEachProblem) {
  std::string error;
  ASSERT_TRUE(LevelDefinition::Parse(SmallLevel(), &error)->Validate("Small.json").empty());
  const json good = SmallLevel();
  // All of these have the right shape and fail on their values alone. Some sit right at a limit: a
  // water zone whose maximum x equals its minimum, 60, has no width and is refused. The mud patch
  // of radius 41 is placed so that only its size is wrong, for at (120, 40) it is still clear of
  // the road and of the pond's nearest corner, 50 m away.
  const std::pair<json, const char*> cases[] = {
      {With(good, "/checkpoints", json::array()), "/checkpoints: needs at least one"},
      {With(good, "/failZones", json::array()), "/failZones: needs at least one"},
      {With(good, "/parking/xzM", {75, 100}), "/parking: lies in the water"},
      {With(good, "/checkpoints/0/xzM", {70, 90}), "/checkpoints/0: lies in the water"},
      {With(good, "/start/xzM", {-5, 40}), "/start/xzM: lies outside the terrain"},
      {With(good, "/end/xzM", {40, 260}), "/end/xzM: lies outside the terrain"},
      {With(good, "/parking/xzM", {400, 40}), "/parking/xzM: lies outside the terrain"},
      {With(good, "/mode", 3), "/mode: must be 0"},
      {With(good, "/timeS", 0), "/timeS: must be"},
      {With(good, "/introPath", {{1, 1}}), "/introPath: needs at least 2 points"},
      {With(good, "/cargo", {{"kind", "Box"}, {"count", 0}}), "/cargo/count: must be"},
      {With(good, "/failZones/0/maxXZM", {60, 120}), "/failZones/0: maxXZM must exceed"},
      // Ground that slows the jeep lies off the trail, never on it or in the water.
      {With(good, "/groundPatches", Patch("mud", 120, 40, 2)), "/groundPatches/0/radiusM: must be"},
      {With(good, "/groundPatches", Patch("mud", 120, 40, 41)),
       "/groundPatches/0/radiusM: must be"},
      {With(good, "/groundPatches", Patch("rough", 55, 100, 10)),
       "/groundPatches/0: reaches onto a road"},
      {With(good, "/groundPatches", Patch("mud", 100, 100, 10)),
       "/groundPatches/0: reaches into the water"},
      {With(good, "/groundPatches", Patch("mud", 250, 40, 10)),
       "/groundPatches/0/xzM: lies outside the terrain"},
      // A fence beside the trail is a choice; one across it closes the level.
      {With(good, "/fences", Fence({{10, 60}, {70, 60}})), "/fences/0/points/1: the fence up to"},
      {With(good, "/fences", Fence({{100, 60}})), "/fences/0/points: needs at least 2 points"},
      {With(good, "/fences", Fence({{100, 60}, {100, 60.5f}})),
       "/fences/0/points/1: must lie from 1 to 200 m"},
      {With(good, "/bridges", Bridge({50, 30}, {100, 30}, 6)), "/bridges/0: crosses no water"},
      {With(good, "/bridges", Bridge({70, 100}, {100, 100}, 6)),
       "/bridges/0/fromXZM: must stand on dry ground"},
      {With(good, "/bridges", Bridge({50, 100}, {100, 100}, 3)),
       "/bridges/0/widthM: must be from 4 to 12 m"},
      {With(good, "/bridges", Bridge({50, 100}, {55, 100}, 6)),
       "/bridges/0: must span from 10 to 150 m"},
      {With(good, "/fences", Fence({{100, 1}, {199, 199}})),
       "/fences/0/points/1: must lie from 1 to 200 m"},
  };
  for (const auto& [document, expected] : cases) {
    std::optional<LevelDefinition> level = LevelDefinition::Parse(document, &error);
    // A case that failed to parse would never reach the rule under test, so that is a fatal error
    // here.
    ASSERT_TRUE(level.has_value()) << error;
    const std::vector<std::string> problems = level->Validate("Small.json");
    const std::string wanted = std::string("Small.json: ") + expected;
    // The match must begin at the start of the line, which ties the file name and the path
    // together; other problems may stand beside it.
    const bool found = std::any_of(problems.begin(), problems.end(),
                                   [&](const std::string& p) { return p.rfind(wanted, 0) == 0; });
    EXPECT_TRUE(found) << "expected a line starting \"" << wanted << "\", got "
                       << ::testing::PrintToString(problems);
  }
}

TEST(LevelFormat, FilesAndListsThatCannotBeReadSayWhichAndWhy) {
  trailhead::testing::TempDir dir;
  std::string error;
  EXPECT_FALSE(LevelDefinition::Load(dir.path() / "Nope.json", &error));
  EXPECT_NE(error.find("Nope.json: does not exist"), std::string::npos) << error;
  // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before Load opens it.
  std::ofstream(dir.path() / "Broken.json") << "{\"schemaVersion\": 1,";
  EXPECT_FALSE(LevelDefinition::Load(dir.path() / "Broken.json", &error));
  EXPECT_NE(error.find("Broken.json: is not valid JSON"), std::string::npos) << error;
  testing::WriteJson(dir.path() / "Typed.json", With(SmallLevel(), "/rewardCoins", "many"));
  EXPECT_FALSE(LevelDefinition::Load(dir.path() / "Typed.json", &error));
  // The same type fault that Parse reports under "level" carries the file's name when it comes
  // through Load.
  EXPECT_NE(error.find("Typed.json: /rewardCoins: must be a whole number"), std::string::npos)
      << error;

  const std::pair<json, const char*> lists[] = {
      {json::object(), "levels.json: /modes: is missing"},
      {{{"modes", {{"A"}, {"B"}}}}, "levels.json: /modes: must be a list of 3 lists"},
      {{{"modes", {{"A"}, {"B", 7}, {"C"}}}}, "levels.json: /modes/1/1: must be a string"},
  };
  for (const auto& [document, expected] : lists) {
    testing::WriteJson(dir.path() / "levels.json", document);
    EXPECT_FALSE(LoadLevelLists(dir.path(), &error).has_value()) << expected;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
  testing::WriteJson(dir.path() / "levels.json", {{"modes", {{"A", "B"}, json::array(), {"C"}}}});
  const std::optional<LevelLists> read = LoadLevelLists(dir.path(), &error);
  ASSERT_TRUE(read.has_value()) << error;
  EXPECT_EQ(read->modes[0], (std::vector<std::string>{"A", "B"}));
  // An empty mode list can be read; it is CheckContent that reports it as a problem.
  EXPECT_TRUE(read->modes[1].empty());
}

}  // namespace
}  // namespace trailhead::content
