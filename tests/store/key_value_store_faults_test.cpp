/*
 * Puts values that do not fit, a lock held elsewhere and a read-only mode on a store file, then
 * checks what the store refuses, keeps or reports. ExecSql and SetAside use SQLite connections of
 * their own, so they work on the file and not on what an open store holds in memory. Tests
 * therefore close the store before calling SetAside, which also commits its pending writes. A
 * LogCapture is created just before the step whose warnings are counted.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/player_prefs.h"
#include "temp_dir.h"

namespace trailhead::store {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using testing::TempDir;

// Runs SQL on the file through a connection of its own, as another program would.
void ExecSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // EXPECT, not ASSERT: a failed ASSERT returns at once and would skip the close below.
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The set-aside rows as "key|type|value|reason".
std::vector<std::string> SetAside(const fs::path& file) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // quote() writes each value as an SQL literal, so the text '500' and the integer 500 stay
  // distinguishable in the rows.
  sqlite3_exec(
      db, "SELECT key || '|' || type || '|' || quote(value) || '|' || reason FROM set_aside",
      [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
        // Zero asks sqlite3_exec for the next row; any other value would abort the query.
        return 0;
      },
      &rows, nullptr);
  sqlite3_close(db);
  return rows;
}

TEST(KeyValueStoreFaults, StoredValuesThatDoNotFitTheirTypeAreSetAsideNotLost) {
  TempDir dir;
  const fs::path file = dir / "store.db";
  { ASSERT_NE(KeyValueStore::Open(file, nullptr), nullptr); }
  // Three rows claim int but hold text, a fraction and 2^32, which would narrow to 0 in a 32-bit
  // int; the fourth claims string but holds a blob. Good is the control.
  ExecSql(file,
          "INSERT INTO entries VALUES ('Text', 'int', 'twelve'), ('Real', 'int', 2.5),"
          " ('Wide', 'int', 4294967296), ('Blob', 'string', x'00ff'), ('Good', 'int', 7)");
  LogCapture log;
  auto store = KeyValueStore::Open(file, nullptr);
  ASSERT_NE(store, nullptr);
  // Four bad rows give one warning for the whole load, not one each.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  for (const char* key : {"Text", "Real", "Wide", "Blob"}) {
    EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetInt(key, -3), -3) << key;
  }
  EXPECT_EQ(store->GetInt("Good"), 7);
  // The next write of the key no longer destroys what was there.
  store->SetInt("Text", 1);
  store.reset();
  const std::vector<std::string> aside = SetAside(file);
  // Good is not among them, and overwriting Text added no fifth row.
  ASSERT_EQ(aside.size(), 4u);
  EXPECT_NE(std::find(aside.begin(), aside.end(), "Text|int|'twelve'|does not fit its type"),
            aside.end());
  EXPECT_NE(std::find(aside.begin(), aside.end(), "Wide|int|4294967296|does not fit its type"),
            aside.end());
}

TEST(KeyValueStoreFaults, AValueReadAsAnIntThatIsNotOneIsCopiedAsideOnce) {
  TempDir dir;
  const fs::path file = dir / "store.db";
  {
    auto store = KeyValueStore::Open(file, nullptr);
    store->SetString("Coins", "500");
  }
  auto store = KeyValueStore::Open(file, nullptr);
  PlayerPrefs::Bind(store.get());
  LogCapture log;
  EXPECT_EQ(PlayerPrefs::GetIntAtLeast("Coins", 0), 0);
  EXPECT_EQ(store->GetInt("Coins", 9), 9);
  // Both reads met the same string, yet only the first one warns.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  store->SetInt("Coins", 40);  // the game's next write
  store->Commit();
  // A negative balance read back is refused the same way.
  store->SetInt("Mode1LevelsUnlocked", -4);
  EXPECT_EQ(PlayerPrefs::GetIntAtLeast("Mode1LevelsUnlocked", 0), 0);
  EXPECT_FALSE(store->HasKey("Mode1LevelsUnlocked"));
  // Unbind before the reset, so that PlayerPrefs is not left with a pointer to a destroyed store.
  PlayerPrefs::Bind(nullptr);
  store.reset();
  EXPECT_EQ(SetAside(file), (std::vector<std::string>{"Coins|string|'500'|read as an int",
                                                      "Mode1LevelsUnlocked|int|-4|below 0"}));
}

TEST(KeyValueStoreFaults, ALockHeldElsewhereFailsTheCommitUntilItClears) {
  TempDir dir;
  const fs::path file = dir / "store.db";
  auto store = KeyValueStore::Open(file, nullptr);
  ASSERT_NE(store, nullptr);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock without changing anything, so the later ROLLBACK only
  // releases it.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetInt("Coins", 300);
  store->Commit();
  EXPECT_TRUE(store->commitFailing());
  EXPECT_NE(store->commitError().find("locked"), std::string::npos) << store->commitError();
  EXPECT_TRUE(store->HasPendingChanges());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Nothing is set again here: this commit writes the 300 kept from the failed one.
  store->Commit();
  EXPECT_FALSE(store->commitFailing());
  EXPECT_FALSE(store->HasPendingChanges());
  store.reset();
  EXPECT_EQ(KeyValueStore::Open(file, nullptr)->GetInt("Coins"), 300);
}

TEST(KeyValueStoreFaults, AFileThatCannotBeWrittenIsRefusedSayingWhatToFix) {
  TempDir dir;
  const fs::path file = dir / "store.db";
  { ASSERT_NE(KeyValueStore::Open(file, nullptr), nullptr); }
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // mkdtemp makes the directory private to its owner. Opening it up leaves the file's own mode as
  // the only obstacle for the child's new user.
  fs::permissions(dir.path(), fs::perms::all);
  // In a child, which drops root first where it runs as root: permissions do not bind root.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because after setuid the process may no longer change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    std::string error;
    const bool refused = KeyValueStore::Open(file, &error) == nullptr;
    const bool says = error.find("cannot be written") != std::string::npos &&
                      error.find("chmod u+w") != std::string::npos;
    // _exit skips destructors; a normal return would let the child's TempDir delete the directory
    // the parent still uses.
    _exit(refused && says ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot drop root here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace trailhead::store
