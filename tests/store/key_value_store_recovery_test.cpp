/*
 * Damages store files in several ways and checks that Open moves the bad file aside, starts a
 * fresh store in its place and brings back rows that are still readable. The damage is made on
 * closed files, as raw bytes or through SQL, and the moved copy is then compared with the bytes
 * taken before Open. Row values can be computed from their keys, so a salvaged row can be checked
 * without a list of what was written. The last test covers locations where no store can be made,
 * which must give null and a message.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/log.h"
#include "platform/store/key_value_store.h"
#include "temp_dir.h"

namespace trailhead::store {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using testing::TempDir;

std::string ReadBytes(const fs::path& file) {
  std::error_code ec;
  std::string bytes(static_cast<std::size_t>(fs::file_size(file, ec)), '\0');
  if (ec) return {};
  std::ifstream(file, std::ios::binary)
      .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the next reader of the file sees
  // all the bytes.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RandomBytes(std::size_t size) {
  // The fixed seed gives the same damage in each run, and a shorter result is a prefix of a longer
  // one.
  std::mt19937 random(42);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
  return bytes;
}

// A real store big enough to span many pages, closed so that everything is in the main file.
void WriteRealStore(const fs::path& file) {
  auto store = KeyValueStore::Open(file, nullptr);
  ASSERT_TRUE(store);
  // 400 values of 300 bytes come to 120,000 bytes. Each value repeats one letter picked by the
  // key's number: key27 holds 'b', since 27 % 26 is 1. The store commits when it goes out of
  // scope.
  for (int i = 0; i < 400; ++i) {
    store->SetString("key" + std::to_string(i), std::string(300, static_cast<char>('a' + i % 26)));
  }
}

void ExecSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // sqlite3_open creates a missing file, which the "foreign database" case relies on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// One way to spoil a store: make leaves something unusable at the given path, where nothing exists
// yet.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};

const std::vector<DamageCase>& DamageCases() {
  static const std::vector<DamageCase> cases = {
      {"random bytes", [](const fs::path& file) { WriteBytes(file, RandomBytes(8192)); }},
      {"truncated store",
       [](const fs::path& file) {
         WriteRealStore(file);
         // The header stays valid, but about half of the pages it accounts for are gone.
         fs::resize_file(file, fs::file_size(file) / 2);
       }},
      {"overwritten pages",
       [](const fs::path& file) {
         WriteRealStore(file);
         std::string bytes = ReadBytes(file);
         const std::string noise = RandomBytes(3 * 4096);
         // Replaces 12,288 bytes with as many others, so the file keeps its length. The first 4096
         // bytes, header included, stay intact, so the damage only shows further in.
         bytes.replace(4096, noise.size(), noise);
         WriteBytes(file, bytes);
       }},
      {"half a header", [](const fs::path& file) { WriteBytes(file, "SQLite format 3"); }},
      {"foreign database",
       [](const fs::path& file) {
         ExecSql(file, "CREATE TABLE scores (name TEXT, points INTEGER)");
       }},
      {"newer schema",
       [](const fs::path& file) {
         WriteRealStore(file);
         // The database stays well formed, so only the version number can mark it as unusable.
         ExecSql(file, "PRAGMA user_version = 2");
       }},
      {"directory",
       [](const fs::path& file) {
         fs::create_directory(file);
         // The file inside shows later that the directory was moved with its contents, not
         // replaced.
         WriteBytes(file / "inside", "kept");
       }},
  };
  return cases;
}

TEST(KeyValueStoreRecovery, UnusableFileIsMovedAsideAndStoreStartsFresh) {
  for (const DamageCase& damage : DamageCases()) {
    SCOPED_TRACE(damage.name);
    TempDir dir;
    const fs::path file = dir / "store.db";
    damage.make(file);
    // Taken before Open, which moves whatever is at this path.
    const bool isFile = fs::is_regular_file(file);
    const std::string original = isFile ? ReadBytes(file) : "";
    // SQLite looks for the write-ahead log of store.db under this name. It has to move along with
    // the main file, or the fresh store would start beside a journal that is not its own.
    WriteBytes(dir / "store.db-wal", "stale journal");

    LogCapture log;
    std::string error;
    auto store = KeyValueStore::Open(file, &error);
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(store->recovered());
    // Rows SQLite could still read come back, unchanged; nothing else does.
    for (const Entry& entry : store->Entries()) {
      // The number after "key" gives the expected letter again, as in WriteRealStore. Cases with
      // nothing to salvage skip the loop body.
      const int i = std::stoi(entry.key.substr(3));
      EXPECT_EQ(entry.stringValue, std::string(300, static_cast<char>('a' + i % 26))) << entry.key;
    }

    const fs::path aside = store->movedAsideTo();
    EXPECT_EQ(aside.parent_path(), dir.path());
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(aside.filename().string().rfind("store.db.corrupt-", 0), 0u) << aside;
    if (isFile) {
      // Reading rows out of the damaged file must not change a byte of it.
      EXPECT_EQ(ReadBytes(aside), original);
    } else {
      EXPECT_EQ(ReadBytes(aside / "inside"), "kept");
    }
    fs::path asideWal = aside;
    // += extends the file name, where / would add a path component.
    asideWal += "-wal";
    EXPECT_TRUE(fs::exists(asideWal));

    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string line = log.Lines().at(0).text;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(aside.string()), std::string::npos) << line;

    store->SetInt("fresh", 1);
    // Commits and closes first; assigning directly would open the second store while this one
    // still had the file open.
    store.reset();
    store = KeyValueStore::Open(file, &error);
    ASSERT_TRUE(store) << error;
    // recovered() tells about this opening only, not about the file's past.
    EXPECT_FALSE(store->recovered());
    EXPECT_EQ(store->GetInt("fresh"), 1);
  }
}

TEST(KeyValueStoreRecovery, DamagedStoreGivesBackTheRowsItCanStillRead) {
  TempDir dir;
  const fs::path file = dir / "store.db";
  WriteRealStore(file);
  // A page past the first rows goes bad; the rows before it are still there to read.
  std::string bytes = ReadBytes(file);
  bytes.replace(bytes.size() - 4096, 4096, RandomBytes(4096));
  WriteBytes(file, bytes);
  auto store = KeyValueStore::Open(file, nullptr);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->recovered());
  EXPECT_GT(store->Entries().size(), 100u);
  // Fewer than the 400 written shows that the damaged page did hold rows, so the salvage was
  // really partial.
  EXPECT_LT(store->Entries().size(), 400u);
  EXPECT_FALSE(store->HasPendingChanges());  // written into the fresh file at once
}

// A crash between creating the file and writing its first page leaves it empty.
TEST(KeyValueStoreRecovery, EmptyFileIsMovedAsideLikeADamagedOne) {
  TempDir dir;
  const fs::path file = dir / "store.db";
  WriteBytes(file, "");
  LogCapture log;
  auto store = KeyValueStore::Open(file, nullptr);
  ASSERT_TRUE(store);
  // A store that was there and is now empty lost a player's progress: that is worth a line.
  EXPECT_TRUE(store->recovered());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  store->SetInt("fresh", 1);
  store.reset();
  store = KeyValueStore::Open(file, nullptr);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("fresh"), 1);
}

TEST(KeyValueStoreRecovery, RepeatedRecoveriesKeepEveryMovedAsideCopy) {
  TempDir dir;
  const fs::path file = dir / "store.db";
  std::vector<fs::path> asides;
  for (int round = 0; round < 3; ++round) {
    // The random part is the same each round, so only the number tells the copies apart. The
    // previous round's store is already closed here.
    WriteBytes(file, "garbage " + std::to_string(round) + RandomBytes(4096));
    auto store = KeyValueStore::Open(file, nullptr);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->recovered());
    asides.push_back(store->movedAsideTo());
  }
  // Checked after all rounds, so a later recovery that overwrote an earlier copy would be noticed.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(ReadBytes(asides[round]).rfind("garbage " + std::to_string(round), 0), 0u);
  }
}

TEST(KeyValueStoreRecovery, UnwritableLocationGivesNullAndMessage) {
  TempDir dir;
  WriteBytes(dir / "plain", "a regular file");
  std::string error;
  // A regular file cannot have children, so this fails for root too.
  EXPECT_EQ(KeyValueStore::Open(dir / "plain" / "store.db", &error), nullptr);
  EXPECT_NE(error.find("plain"), std::string::npos) << error;

  // Root ignores permission bits, so only the path under a regular file can be checked there.
  if (geteuid() == 0) return;
  const fs::path locked = dir / "locked";
  fs::create_directory(locked);
  // The directory can be listed and entered, but no file can be created in it.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  // Cleared so that the text checked next can only come from the second Open.
  error.clear();
  EXPECT_EQ(KeyValueStore::Open(locked / "store.db", &error), nullptr);
  EXPECT_NE(error.find("not writable"), std::string::npos) << error;
  // Deleting entries in a directory needs its write bit, so it is given back before TempDir cleans
  // up.
  fs::permissions(locked, fs::perms::owner_all);
}

}  // namespace
}  // namespace trailhead::store
