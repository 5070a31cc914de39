/*
 * Feeds good and bad JSON to the reader, the settings built on it and the cache of prepared
 * resources. A document is parsed first and its fields are read afterwards through JsonValue;
 * errors from both stages collect in the reader, which names the document and the place.
 * ReadRecord plays the part of a typical caller and leaves it to the test to ask the reader
 * whether all went well. The settings tests then show the same errors coming through Load and
 * MergeText, and the last test fills the cache from one thread and reads it from another.
 */
#include "platform/engine/json_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/settings.h"
#include "tests/support/temp_dir.h"

namespace trailhead::engine {
namespace {

// A record of every kind the reader serves, filled the way a document reader fills one.
struct Record {
  std::string name;
  // Starting values other than zero show whether an absent field was left alone or overwritten.
  int count = 1;
  float speed = 2.5f;
  bool on = false;
  std::vector<int> sizes;
};

// Reports no failure of its own: a wrong field leaves its error in the reader, and the record
// comes back partly filled. A caller must check reader.ok() before using it.
Record ReadRecord(JsonReader& reader) {
  Record record;
  const JsonValue root = reader.root();
  if (!root.ExpectObject()) return record;
  root.Read("name", &record.name, Presence::Required);
  root.ReadInRange("count", &record.count, 0, 10);
  root.Read("speed", &record.speed);
  root.Read("on", &record.on);
  // Called for each item. When Get fails, the item becomes 0 and the error carries its index, as
  // in /sizes/1.
  root.ReadList("sizes", &record.sizes, Presence::Optional, [](const JsonValue& item) {
    int size = 0;
    item.Get(&size);
    return size;
  });
  return record;
}

// Nested(2) is "[[]]": valid JSON with exactly that many levels.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonReader, ReadsTypedFieldsKeepingDefaultsForAbsentOnes) {
  JsonReader reader;
  // The record has no field called "extra", and such a key is not an error.
  ASSERT_TRUE(reader.ParseText(R"({"name": "a", "on": true, "sizes": [3, 4], "extra": {}})", "r"));
  const Record record = ReadRecord(reader);
  ASSERT_TRUE(reader.ok()) << reader.error();
  EXPECT_EQ(record.name, "a");
  EXPECT_EQ(record.count, 1);
  EXPECT_FLOAT_EQ(record.speed, 2.5f);
  EXPECT_TRUE(record.on);
  EXPECT_EQ(record.sizes, (std::vector<int>{3, 4}));
  // Nesting of exactly the limit is still accepted; the limit is the last good depth.
  ASSERT_TRUE(reader.ParseText(Nested(JsonReader::MaxDepth), "deep")) << reader.error();
}

TEST(JsonReader, MalformedDocumentsAreRefusedNamingTheFileAndTheField) {
  // Errors found while parsing also name a place: "[1, " breaks off where the second item should
  // start, so the path is /sizes/1. A number such as 1e999, beyond what a double can hold, is
  // refused too, not read as infinity.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"name": 3})", "doc.json: /name: must be a string"},
      {R"({"name": "a", "count": "3"})", "doc.json: /count: must be a whole number"},
      {R"({"name": "a", "count": 2.5})", "doc.json: /count: must be a whole number"},
      {R"({"name": "a", "count": 11})", "doc.json: /count: is out of range"},
      {R"({"name": "a", "count": 18446744073709551615})", "doc.json: /count: is out of range"},
      {R"({"name": "a", "speed": "fast"})", "doc.json: /speed: must be a number"},
      {R"({"name": "a", "on": 1})", "doc.json: /on: must be true or false"},
      {R"({"name": "a", "sizes": {"0": 1}})", "doc.json: /sizes: must be a list"},
      {R"({"name": "a", "sizes": [1, null]})", "doc.json: /sizes/1: must be a whole number"},
      {R"({"count": 3})", "doc.json: /name: is missing"},
      {R"([1, 2])", "doc.json: must be an object"},
      {R"({"name": "a", "sizes": [1, )", "doc.json: /sizes/1: is not valid JSON"},
      {R"({"name": "a", "sp)", "doc.json: is not valid JSON"},
      {"", "doc.json: is not valid JSON"},
      {R"({"name": "a", "speed": 1e999})", "doc.json: /speed: holds a number too large"},
      {R"({"name": "a", "sizes": [-1e999]})", "doc.json: /sizes/0: holds a number too large"},
  };
  for (const auto& c : cases) {
    JsonReader reader;
    // Fields are read only after a successful parse, so a syntax error is not followed by errors
    // about missing fields.
    if (reader.ParseText(c.text, "doc.json")) ReadRecord(reader);
    EXPECT_FALSE(reader.ok()) << c.text;
    // Compares the start of the message alone, since more detail may follow it.
    EXPECT_EQ(reader.error().rfind(c.error, 0), 0u) << c.text << "\ngot: " << reader.error();
  }
}

TEST(JsonReader, NestingBeyondTheLimitIsRefusedWhereItStarts) {
  JsonReader reader;
  EXPECT_FALSE(reader.ParseText(Nested(JsonReader::MaxDepth + 1), "deep.json"));
  // Each array is item 0 of the one around it, so the path to the level that is too deep is a row
  // of zeros.
  EXPECT_EQ(reader.error().rfind("deep.json: /0/0/0", 0), 0u) << reader.error();
  EXPECT_NE(reader.error().find("nested deeper than 64 levels"), std::string::npos);
  // Far deeper than any stack would take, had the parser been left to finish.
  const std::string hostile = R"({"a": )" + std::string(2'000'000, '[');
  // The brackets are never closed, so a parser that read to the end would report a syntax error
  // after two million levels. The expected path shows that it stops on the way down.
  EXPECT_FALSE(reader.ParseText(hostile, "hostile.json"));
  EXPECT_EQ(reader.error().rfind("hostile.json: /a/0/0", 0), 0u) << reader.error().substr(0, 80);
}

TEST(JsonReader, FilesThatCannotBeReadAreRefusedByName) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder.json");
  std::ofstream(dir.path() / "good.json") << R"({"name": "file"})";
  const struct {
    std::filesystem::path file;
    const char* why;
  } cases[] = {
      {dir.path() / "missing.json", "does not exist"},
      {dir.path() / "folder.json", "is a directory, not a file"},
  };
  // One reader serves the two failures and then the good file, so a new parse must clear the
  // earlier error.
  JsonReader reader;
  for (const auto& c : cases) {
    EXPECT_FALSE(reader.ParseFile(c.file));
    // The whole message is compared here: the path, a colon and the reason.
    EXPECT_EQ(reader.error(), c.file.string() + ": " + c.why);
  }
  ASSERT_TRUE(reader.ParseFile(dir.path() / "good.json")) << reader.error();
  EXPECT_EQ(ReadRecord(reader).name, "file");
}

TEST(Settings, OverlayMergesOverTheBaseAndBadFilesAreNamed) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "base.json") << R"({"a": {"b": 1, "c": "x"}, "d": true})";
  std::ofstream(dir.path() / "over.json") << R"({"a": {"b": 2, "c": null}})";
  std::ofstream(dir.path() / "list.json") << R"([1])";
  Settings settings;
  std::string error;
  ASSERT_TRUE(settings.Load(dir.path() / "base.json", dir.path() / "over.json", &error)) << error;
  EXPECT_EQ(settings.GetInt("/a/b"), 2);
  EXPECT_FALSE(settings.Has("/a/c")) << "null removes a key, as a merge patch does";
  EXPECT_TRUE(settings.GetBool("/d"));
  {
    LogCapture log;
    EXPECT_EQ(settings.GetInt("/d", 4), 4) << "a value of another kind reads as the fallback";
    // The second read gives the fallback again but adds no second warning, which the count below
    // confirms.
    EXPECT_EQ(settings.GetInt("/d", 4), 4);
    EXPECT_EQ(log.Count(LogLevel::Warning, "settings: /d: must be a number"), 1) << "said once";
  }
  EXPECT_FALSE(settings.Load(dir.path() / "base.json", dir.path() / "list.json", &error));
  EXPECT_EQ(error, (dir.path() / "list.json").string() + ": must be an object");
  // Load starts again from the base file, so b is back to 1 and the 2 from the earlier overlay is
  // gone, although this overlay was refused.
  EXPECT_EQ(settings.GetInt("/a/b"), 1) << "the base stays loaded";
  EXPECT_FALSE(settings.MergeText(Nested(100), "--config", &error));
  EXPECT_EQ(error.rfind("--config: /0/0", 0), 0u) << error;
  // Objects as deep as the reader allows merge member by member, down to the last level.
  std::string deep;
  // With a limit of 64 this opens 63 objects. The same count is used for the closing braces and
  // for the pointer, which therefore ends exactly at the 7.
  for (int i = 0; i < JsonReader::MaxDepth - 1; ++i) deep += R"({"k":)";
  ASSERT_TRUE(
      settings.MergeText(deep + "7" + std::string(JsonReader::MaxDepth - 1, '}'), "deep", &error))
      << error;
  std::string pointer;
  for (int i = 0; i < JsonReader::MaxDepth - 1; ++i) pointer += "/k";
  EXPECT_EQ(settings.GetInt(pointer), 7);
  EXPECT_EQ(settings.GetInt("/a/b"), 1) << "the rest is left as it was";
}

TEST(PreparedCache, AWorkerFillsItAndTheMainThreadReadsWhatItMade) {
  // Room for two entries.
  PreparedCache cache(2);
  const PreparedCache::Stamp stamp{};
  std::shared_ptr<const std::string> made;
  std::thread worker([&] {
    made = std::make_shared<const std::string>("prepared");
    // An entry is found again only if name, type and stamp all match; the lookups below change the
    // type and the stamp in turn.
    cache.Store<std::string>("Levels/A.json", stamp, made);
  });
  // The worker also writes `made`, so it must have finished before this thread reads it.
  worker.join();
  EXPECT_EQ(cache.Find<std::string>("Levels/A.json", stamp), made)
      << "the same copy, not a new one";
  EXPECT_EQ(cache.Find<int>("Levels/A.json", stamp), nullptr) << "another kind of resource";
  EXPECT_EQ(cache.Find<std::string>("Levels/A.json", stamp + std::chrono::seconds(1)), nullptr)
      << "an edited file is prepared again";
  cache.Store<std::string>("B", stamp, std::make_shared<const std::string>("b"));
  // The third entry exceeds the capacity of two, so the one stored first has to make room.
  cache.Store<std::string>("C", stamp, std::make_shared<const std::string>("c"));
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.Find<std::string>("Levels/A.json", stamp), nullptr) << "the oldest went";
}

}  // namespace
}  // namespace trailhead::engine
