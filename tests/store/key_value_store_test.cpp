/*
 * Checks the store's everyday contract: typed reads with defaults, writes, deletes, commits and
 * the JSON form of an entry. Changes are visible to reads at once but reach the file only on
 * Commit or on closing, so tests of persistence let one store go out of scope or reset it, then
 * open a second on the same path. HasPendingChanges tells whether anything still waits to be
 * written. The JSON tests need no file, because ToJsonLine works on an Entry alone.
 */
#include "platform/store/key_value_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "temp_dir.h"

namespace trailhead::store {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing::TempDir;

std::unique_ptr<KeyValueStore> OpenStore(const std::filesystem::path& file) {
  std::string error;
  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file, &error);
  // ASSERT cannot be used in a function that returns a value, so a failure is only recorded here
  // and each caller asserts on the pointer before using it.
  EXPECT_NE(store, nullptr) << error;
  return store;
}

bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

TEST(KeyValueStore, AbsentKeyReadsCallersDefault) {
  TempDir dir;
  auto store = OpenStore(dir / "store.db");
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->HasKey("missing"));
  EXPECT_EQ(store->GetInt("missing"), 0);
  EXPECT_EQ(store->GetInt("missing", 7), 7);
  EXPECT_EQ(store->GetFloat("missing"), 0.0f);
  EXPECT_EQ(store->GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store->GetString("missing"), "");
  EXPECT_EQ(store->GetString("missing", "fallback"), "fallback");
  // Reading must not create the key.
  EXPECT_FALSE(store->HasKey("missing"));
  // A read that falls back to its default must not leave work for the next commit either.
  EXPECT_FALSE(store->HasPendingChanges());
  EXPECT_TRUE(store->Entries().empty());
}

TEST(KeyValueStore, KeyReadAsAnotherTypeGivesCallersDefault) {
  TempDir dir;
  auto store = OpenStore(dir / "store.db");
  ASSERT_TRUE(store);
  store->SetInt("int", 5);
  store->SetFloat("float", 1.5f);
  // Text that would parse as a number: a read that converted it would give 12 where -1 is expected
  // below.
  store->SetString("string", "12");

  // Each key read as each of the other two types.
  EXPECT_EQ(store->GetFloat("int", -1.0f), -1.0f);
  EXPECT_EQ(store->GetString("int", "none"), "none");
  EXPECT_EQ(store->GetInt("float", -1), -1);
  EXPECT_EQ(store->GetString("float", "none"), "none");
  EXPECT_EQ(store->GetInt("string", -1), -1);
  EXPECT_EQ(store->GetFloat("string", -1.0f), -1.0f);
  // The mismatched reads above must leave each key and its value in place.
  for (const char* key : {"int", "float", "string"}) EXPECT_TRUE(store->HasKey(key)) << key;
  EXPECT_EQ(store->GetInt("int", -1), 5);
  EXPECT_EQ(store->GetFloat("float", -1.0f), 1.5f);
  EXPECT_EQ(store->GetString("string", "none"), "12");
}

TEST(KeyValueStore, WritingAnotherTypeReplacesTheValue) {
  TempDir dir;
  const auto file = dir / "store.db";
  {
    auto store = OpenStore(file);
    ASSERT_TRUE(store);
    store->SetInt("key", 1);
    // Puts the int into the file first, so the string has to replace a stored row and not just a
    // value in memory.
    store->Commit();
    store->SetString("key", "text");
    EXPECT_EQ(store->GetInt("key", -1), -1);
    EXPECT_EQ(store->GetString("key"), "text");
    store->Commit();
  }
  auto store = OpenStore(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("key", -1), -1);
  EXPECT_EQ(store->GetString("key"), "text");
  // A key has one value whatever its type; a leftover int row would make this 2.
  ASSERT_EQ(store->Entries().size(), 1u);
  EXPECT_EQ(store->Entries()[0].type, ValueType::String);
}

TEST(KeyValueStore, CommittedValuesReadBackAfterReopen) {
  using Limits = std::numeric_limits<float>;
  // Values that a careless conversion on the way to disk would change: the ends of the ranges,
  // negative zero, the smallest subnormal, a string that a C-style copy would cut to "a" at its
  // NUL, and an empty key. Fields that do not belong to an entry's type are just 0 or empty.
  const std::vector<Entry> cases = {
      {"int.min", ValueType::Int, std::numeric_limits<int>::min(), 0, ""},
      {"int.max", ValueType::Int, std::numeric_limits<int>::max(), 0, ""},
      {"int.zero", ValueType::Int, 0, 0, ""},
      {"float.tenth", ValueType::Float, 0, 0.1f, ""},
      {"float.negativeZero", ValueType::Float, 0, -0.0f, ""},
      {"float.smallestSubnormal", ValueType::Float, 0, Limits::denorm_min(), ""},
      {"float.max", ValueType::Float, 0, Limits::max(), ""},
      {"float.lowest", ValueType::Float, 0, Limits::lowest(), ""},
      {"float.infinity", ValueType::Float, 0, -Limits::infinity(), ""},
      {"float.nan", ValueType::Float, 0, Limits::quiet_NaN(), ""},
      {"string.empty", ValueType::String, 0, 0, ""},
      {"string.unicode", ValueType::String, 0, 0, "Wüste \xF0\x9F\x9A\x99 \"quoted\" 'single'"},
      {"string.embeddedNul", ValueType::String, 0, 0, std::string("a\0b", 3)},
      {"string.long", ValueType::String, 0, 0, std::string(200000, 'x')},
      {"", ValueType::Int, 1, 0, ""},
      {"key with spaces and 'quotes'", ValueType::Int, 2, 0, ""},
  };
  TempDir dir;
  const auto file = dir / "store.db";
  {
    auto store = OpenStore(file);
    ASSERT_TRUE(store);
    for (const Entry& entry : cases) {
      switch (entry.type) {
        case ValueType::Int:
          store->SetInt(entry.key, entry.intValue);
          break;
        case ValueType::Float:
          store->SetFloat(entry.key, entry.floatValue);
          break;
        case ValueType::String:
          store->SetString(entry.key, entry.stringValue);
          break;
      }
    }
    store->Commit();
    EXPECT_FALSE(store->HasPendingChanges());
  }
  auto store = OpenStore(file);
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->recovered());
  // Equal counts rule out extra rows; the loop below rules out lost ones.
  EXPECT_EQ(store->Entries().size(), cases.size());
  for (const Entry& entry : cases) {
    SCOPED_TRACE(entry.key);
    ASSERT_TRUE(store->HasKey(entry.key));
    switch (entry.type) {
      case ValueType::Int:
        // No int case holds 99, so a value that was lost cannot pass as the default, not even for
        // int.zero.
        EXPECT_EQ(store->GetInt(entry.key, 99), entry.intValue);
        break;
      case ValueType::Float:
        // Only being a NaN has to survive, not its exact bits, so this case cannot use SameBits.
        if (std::isnan(entry.floatValue)) {
          EXPECT_TRUE(std::isnan(store->GetFloat(entry.key, 99.0f)));
        } else {
          EXPECT_TRUE(SameBits(store->GetFloat(entry.key, 99.0f), entry.floatValue))
              << store->GetFloat(entry.key, 99.0f);
        }
        break;
      case ValueType::String:
        // With "?" as the default, an empty string that was stored differs from one that is
        // missing.
        EXPECT_EQ(store->GetString(entry.key, "?"), entry.stringValue);
        break;
    }
  }
}

TEST(KeyValueStore, DeletedKeysStayDeletedAfterReopen) {
  TempDir dir;
  const auto file = dir / "store.db";
  {
    auto store = OpenStore(file);
    ASSERT_TRUE(store);
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetInt("c", 3);
    store->Commit();
    // b is already in the file, so the next commit has to remove its row.
    store->DeleteKey("b");
    EXPECT_FALSE(store->HasKey("b"));
    // A key set and deleted in one frame, and one deleted and set again.
    store->SetInt("transient", 4);
    store->DeleteKey("transient");
    store->DeleteKey("c");
    // Comes back under another type than the int 3 committed before, so the end state is neither
    // the old row nor a missing one.
    store->SetString("c", "back");
    store->Commit();
  }
  {
    auto store = OpenStore(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("transient"));
    EXPECT_EQ(store->GetString("c"), "back");

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("a"));
    // Set after DeleteAll but in the same commit: the wipe must take effect first, or it would
    // take this key with it.
    store->SetInt("afterDeleteAll", 5);
    EXPECT_TRUE(store->HasPendingChanges());
    store->Commit();
  }
  auto store = OpenStore(file);
  ASSERT_TRUE(store);
  // a and c are gone from the file as well, not only from memory.
  ASSERT_EQ(store->Entries().size(), 1u);
  EXPECT_EQ(store->GetInt("afterDeleteAll"), 5);
}

TEST(KeyValueStore, ClosingCommitsPendingChanges) {
  TempDir dir;
  const auto file = dir / "store.db";
  {
    auto store = OpenStore(file);
    ASSERT_TRUE(store);
    // No Commit follows; the end of the scope has to write this.
    store->SetInt("coins", 250);
    EXPECT_TRUE(store->HasPendingChanges());
  }
  auto store = OpenStore(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("coins"), 250);
}

// The engine commits every frame, so only real changes may leave work pending.
TEST(KeyValueStore, OnlyRealChangesArePending) {
  TempDir dir;
  auto store = OpenStore(dir / "store.db");
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->HasPendingChanges());
  store->SetInt("coins", 10);
  store->SetFloat("volume", 0.5f);
  store->SetString("name", "jeep");
  store->Commit();
  EXPECT_FALSE(store->HasPendingChanges());

  // The same values under the same types, and a delete of a key that is not there, change nothing.
  store->SetInt("coins", 10);
  store->SetFloat("volume", 0.5f);
  store->SetString("name", "jeep");
  store->DeleteKey("absent");
  EXPECT_FALSE(store->HasPendingChanges());

  // The number is the same, but the type goes from int to float, and that counts as a change.
  store->SetFloat("coins", 10.0f);
  EXPECT_TRUE(store->HasPendingChanges());
}

TEST(KeyValueStore, FailedCommitKeepsChangesPending) {
  TempDir dir;
  const auto file = dir / "store.db";
  auto store = OpenStore(file);
  ASSERT_TRUE(store);
  store->SetInt("coins", 1);
  store->Commit();

  // Another connection holding the write lock makes our commits fail.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // Takes the write lock without writing, so the file still holds coins = 1 during the failures.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture log;
  store->SetInt("coins", 2);
  store->Commit();
  // The second failure in a row must not log again.
  store->Commit();
  EXPECT_TRUE(store->HasPendingChanges());
  // Reads follow the pending value, even though the file still has 1.
  EXPECT_EQ(store->GetInt("coins"), 2);
  EXPECT_EQ(log.Count(LogLevel::Error, "cannot commit"), 1) << "one line per run of failures";

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  store->Commit();
  // Checked before the reset, because closing commits too and could otherwise hide a retry that
  // did nothing.
  EXPECT_FALSE(store->HasPendingChanges());

  store.reset();
  store = OpenStore(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("coins"), 2);
}

TEST(KeyValueStore, EntriesAreSortedByKey) {
  TempDir dir;
  auto store = OpenStore(dir / "store.db");
  ASSERT_TRUE(store);
  store->SetInt("b", 2);
  store->SetString("a", "one");
  store->SetFloat("c", 3.0f);
  // Capitals show that keys sort by byte value: 'B' is 0x42 and comes before 'a' at 0x61, where an
  // alphabetical order would put it next to b.
  store->SetInt("B", 0);
  const std::vector<Entry> entries = store->Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].key, "B");
  EXPECT_EQ(entries[1].key, "a");
  EXPECT_EQ(entries[1].type, ValueType::String);
  EXPECT_EQ(entries[1].stringValue, "one");
  EXPECT_EQ(entries[2].key, "b");
  EXPECT_EQ(entries[2].intValue, 2);
  EXPECT_EQ(entries[3].key, "c");
  EXPECT_EQ(entries[3].type, ValueType::Float);
  EXPECT_EQ(entries[3].floatValue, 3.0f);
}

TEST(KeyValueStore, JsonLineHasKeyTypeAndValue) {
  struct Case {
    Entry entry;
    std::string line;
  };
  // The literal 2147483648 does not fit an int, so the lowest int is written as -2147483647 - 1.
  // Floats use the short digits that identify the float: 0.1, not the 0.10000000149 it becomes as
  // a double. A whole float keeps its ".0" so that it still reads as a float, and NaN becomes null
  // because JSON has no such number. Control characters are escaped, while ü stays as it is.
  const std::vector<Case> cases = {
      {{"coins", ValueType::Int, -2147483647 - 1, 0, ""},
       R"({"key":"coins","type":"int","value":-2147483648})"},
      {{"volume", ValueType::Float, 0, 0.1f, ""}, R"({"key":"volume","type":"float","value":0.1})"},
      {{"whole", ValueType::Float, 0, 100.0f, ""},
       R"({"key":"whole","type":"float","value":100.0})"},
      {{"big", ValueType::Float, 0, 3.4028235e38f, ""},
       R"({"key":"big","type":"float","value":3.4028235e+38})"},
      {{"nan", ValueType::Float, 0, std::numeric_limits<float>::quiet_NaN(), ""},
       R"({"key":"nan","type":"float","value":null})"},
      {{"say \"hi\"", ValueType::String, 0, 0, "back\\slash\nnew\ttab\x01 Wüste"},
       R"({"key":"say \"hi\"","type":"string","value":"back\\slash\nnew\ttab\u0001 Wüste"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyValueStore::ToJsonLine(c.entry), c.line);
  }
}

TEST(KeyValueStore, JsonFloatsReadBackToTheSameFloat) {
  using Limits = std::numeric_limits<float>;
  // Values that need all their digits or sit at the edges of the range. 16777217 is 2^24 + 1,
  // which a float cannot hold, so the value tested is really 16777216. Negative zero only survives
  // if it is written with a decimal point, since an integer -0 parses to plain 0.
  for (float value : {0.1f, 1.0f / 3.0f, -0.0f, Limits::denorm_min(), Limits::min(), Limits::max(),
                      16777217.0f, 1e-7f, 123456.789f}) {
    const nlohmann::json line =
        nlohmann::json::parse(KeyValueStore::ToJsonLine({"k", ValueType::Float, 0, value, ""}));
    // The parser holds the number as a double, so get<float> narrows it, and the result must match
    // to the bit.
    EXPECT_TRUE(SameBits(line["value"].get<float>(), value)) << line.dump();
  }
}

TEST(KeyValueStore, JsonLineOfInvalidUtf8IsStillJson) {
  const std::string line =
      KeyValueStore::ToJsonLine({"bad\xFFkey", ValueType::String, 0, 0, "bad\xC3value"});
  // parse throws on malformed UTF-8, so getting past this line already shows that the bad bytes in
  // key and value were replaced.
  const nlohmann::json parsed = nlohmann::json::parse(line);
  EXPECT_EQ(parsed["type"], "string");
  // The stray byte became U+FFFD, encoded as EF BF BD, and the 'v' after it was not swallowed.
  EXPECT_EQ(parsed["value"], "bad\xEF\xBF\xBDvalue");
}

}  // namespace
}  // namespace trailhead::store
