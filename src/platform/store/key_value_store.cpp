/*
 * Holds typed key-value entries in memory and mirrors them to one SQLite file. Open loads the
 * whole table into values_, so the getters never query the database, and the setters change
 * values_ and note the key in dirty_. Commit writes everything pending in one transaction and
 * keeps it pending if that fails. A file that is damaged or has a foreign schema is renamed, and
 * its readable rows are carried into a fresh store. Single values that cannot be used are copied
 * to the table set_aside, through asidePending_ once the store is open.
 */
#include "platform/store/key_value_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/engine/log.h"
#include "platform/store/browser_storage.h"

namespace trailhead::store {
namespace {

using engine::Log;
namespace fs = std::filesystem;

// The browser's file system has neither the shared memory nor the file locks that WAL needs:
// there the store keeps a rollback journal, which is written back with the store file.
#ifdef __EMSCRIPTEN__
constexpr const char* JournalMode = "delete";
#else
constexpr const char* JournalMode = "wal";
#endif

// Bumped with any change to the table below; a file with another version is not ours to read.
constexpr int SchemaVersion = 1;

// An IN list in the CHECK would build a temporary index on every row written, tripling the
// cost of a commit; the ORs are nearly free.
constexpr const char* CreateSchema =
    "CREATE TABLE entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),"
    " value"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

// Values that could not be used, kept for whoever wants them back. Plain rows, so that one key
// may be set aside more than once.
constexpr const char* CreateAsideTable =
    "CREATE TABLE IF NOT EXISTS set_aside ("
    " key TEXT NOT NULL, type TEXT, value, reason TEXT NOT NULL, setAsideAt TEXT NOT NULL)";

// These names are what the type column holds: the CHECK in CreateSchema and DecodeRow compare
// against the same three words, so a new type has to be added in all three places.
const char* TypeName(ValueType type) {
  switch (type) {
    case ValueType::Int:
      return "int";
    case ValueType::Float:
      return "float";
    case ValueType::String:
      return "string";
  }
  return "int";
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The stamp has no colons or spaces, so it can go into a file name as well as into the setAsideAt
// column.
std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

// Steps a statement that returns no rows and readies it for the next use.
int Run(sqlite3_stmt* statement) {
  // The step's own code is the one returned, and SQLITE_DONE means success. Without the reset the
  // statement would stay active and could not take new bindings.
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc;
}

// Damage and foreign files are worth moving aside; anything else (busy, no memory, no
// permission, disk full, I/O errors) would fail the same way on a fresh file, or is not the
// file's fault, so the caller hears of it instead.
bool IsUnusableFile(int rc, const fs::path& file) {
  // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff gives 11, which is SQLITE_CORRUPT.
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return true;
    // Unusable only if something other than a regular file, such as a directory, sits at the path.
    // A missing file, or one that cannot be examined, counts as a failure to report.
    case SQLITE_CANTOPEN: {
      std::error_code ec;
      const fs::file_status status = fs::status(file, ec);
      return !ec && fs::exists(status) && !fs::is_regular_file(status);
    }
    default:
      return false;
  }
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  // Appending with += adds no separator: "save.db" with "-wal" gives "save.db-wal", the name
  // SQLite uses, where / would name a file inside a directory.
  fs::path result = path;
  result += std::string(suffix);
  return result;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  // The link itself is examined, not its target, so a dangling symlink also counts as a taken name
  // and is not renamed over.
  return fs::exists(fs::symlink_status(path, ec));
}

// Renames the file and its companions; returns the new name, or empty with *error set.
fs::path MoveAside(const fs::path& file, std::string* error) {
  const std::string base = ".corrupt-" + UtcStamp();
  fs::path aside;
  // The first try is the plain stamp, then "-1", "-2" and so on up to "-100", so several moves
  // within one second still get different names.
  for (int attempt = 0;; ++attempt) {
    aside = WithSuffix(file, attempt == 0 ? base : base + "-" + std::to_string(attempt));
    if (!Exists(aside)) break;
    if (attempt == 100) {
      *error = "too many moved-aside copies named " + Quoted(aside);
      return {};
    }
  }
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    *error = ec.message();
    return {};
  }
  // A journal left next to a fresh file would be replayed into it.
  for (std::string_view companion : {"-wal", "-shm", "-journal"}) {
    const fs::path from = WithSuffix(file, companion);
    if (!Exists(from)) continue;
    fs::rename(from, WithSuffix(aside, companion), ec);
    // A companion that cannot be renamed is deleted instead; the move fails only when both are
    // refused. The second call overwrites ec, so the message gives the reason the removal failed.
    if (ec && !fs::remove(from, ec)) {
      *error = "cannot move or remove " + Quoted(from) + ": " + ec.message();
      return {};
    }
  }
  return aside;
}

bool SameValue(const std::variant<int, float, std::string>& a,
               const std::variant<int, float, std::string>& b) {
  // A change of type alone counts as a change: int 1 and float 1.0 differ, so the row's type
  // column gets rewritten.
  if (a.index() != b.index()) return false;
  if (const float* value = std::get_if<float>(&a)) {
    // Bitwise, so that a NaN equals itself and -0 differs from 0.
    return std::bit_cast<std::uint32_t>(*value) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

std::string JsonString(std::string_view text) {
  // With the replace handler, bytes that are not valid UTF-8 become the replacement character; the
  // default handler would throw.
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonFloat(float value) {
  // JSON has no way to write NaN or an infinity.
  if (!std::isfinite(value)) return "null";
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  std::string result(text, ec == std::errc() ? end : text);
  // Integral floats still read as floats, as nlohmann prints doubles.
  if (result.find_first_of(".e") == std::string::npos) result += ".0";
  // to_chars gives the shortest text that reads back to the same float: 1.0f becomes "1" and then
  // "1.0", while "0.5" and "1e+20" already show a point or an exponent and stay as they are.
  return result;
}

using StoredValue = std::variant<int, float, std::string>;

// A row of the entries table as the value it stands for; nullopt when it does not fit its type
// (text or a real where an int belongs, an int outside 32 bits, an unknown type).
std::optional<StoredValue> DecodeRow(sqlite3_stmt* statement, int typeColumn, int valueColumn) {
  const char* typeText = reinterpret_cast<const char*>(sqlite3_column_text(statement, typeColumn));
  const std::string_view type = typeText != nullptr ? typeText : "";
  // Taken before the value is read as text, number or bytes, because such a read may convert it
  // and leave its reported type undefined.
  const int storage = sqlite3_column_type(statement, valueColumn);
  if (type == "int" && storage == SQLITE_INTEGER) {
    const std::int64_t value = sqlite3_column_int64(statement, valueColumn);
    // A value outside the range falls out of the whole chain to nullopt: 2147483648 is refused,
    // not wrapped to a negative int.
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
      return static_cast<int>(value);
  } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
    return static_cast<float>(sqlite3_column_double(statement, valueColumn));
  } else if (type == "float" && storage == SQLITE_NULL) {
    // SQLite keeps a NaN as NULL.
    return std::numeric_limits<float>::quiet_NaN();
  } else if (type == "string" && storage == SQLITE_TEXT) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, valueColumn));
    // The length comes from SQLite, not from a terminator, so a string with a zero byte inside
    // comes back whole. Asking for the bytes after the text gives the length of the UTF-8 form.
    return std::string(text != nullptr ? text : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(statement, valueColumn)));
  }
  return std::nullopt;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return std::string(text != nullptr ? text : "",
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// Whatever rows a damaged store still gives up, read before it is moved aside. SQLite stops at
// the first page it cannot read; the rows before it are kept.
std::vector<std::pair<std::string, StoredValue>> ReadableRows(const fs::path& file) {
  std::vector<std::pair<std::string, StoredValue>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    // Only our own schema: rows of a foreign or newer file may not mean what they say here.
    const std::string sql =
        "SELECT key, type, value FROM entries WHERE (SELECT user_version FROM"
        " pragma_user_version) = " +
        std::to_string(SchemaVersion);
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        // Rows that do not decode are skipped here; they remain in the file that is moved aside.
        if (std::optional<StoredValue> value = DecodeRow(statement, 1, 2))
          rows.emplace_back(ColumnText(statement, 0), std::move(*value));
      }
    }
    sqlite3_finalize(statement);
  }
  // SQLite usually hands out a handle even when opening fails, so the close runs on both paths; on
  // null it does nothing.
  sqlite3_close_v2(db);
  return rows;
}

bool EmptyFile(const fs::path& file) {
  std::error_code ec;
  // A missing file is not a regular file and gives false, so a first run goes on to TryOpen, which
  // creates the store.
  return fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec;
}

}  // namespace

// The outcome of one TryOpen, which decides what Open does next: Ok carries the store, Unusable
// lets the file be moved aside and replaced, and Failed leaves the file where it is and goes back
// to the caller. `reason` is filled for the last two.
struct KeyValueStore::OpenResult {
  enum class Status { Ok, Unusable, Failed };
  Status status = Status::Failed;
  std::unique_ptr<KeyValueStore> store;
  std::string reason;
};

// The _v2 close puts off freeing the connection until its last statement is finalized, so the
// order in which the handle and the prepared statements are destroyed does not matter.
void KeyValueStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void KeyValueStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

// Tries the file as it is and, only if that finds it unusable, salvages its rows, moves it aside
// and tries once more at the now free path. A null return comes with a message in *error, if
// given.
std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& file, std::string* error) {
  auto fail = [error](std::string message) -> std::unique_ptr<KeyValueStore> {
    if (error != nullptr) *error = std::move(message);
    return nullptr;
  };

  // A bare file name has an empty parent path, which create_directories and access could not use.
  const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail("cannot create the store's directory " + Quoted(dir) + ": " + ec.message());
  // Write access to the file alone is not enough: SQLite creates its journal beside it, and
  // MoveAside renames within this directory.
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    return fail("the store's directory " + Quoted(dir) +
                " is not writable: " + std::strerror(errno));
  }

  OpenResult first;
  if (EmptyFile(file)) {
    // SQLite would take an empty file for a new database; a store that was there is gone.
    first.status = OpenResult::Status::Unusable;
    first.reason = "the file is empty (0 bytes)";
  } else {
    first = TryOpen(file);
  }
  if (first.status == OpenResult::Status::Ok) return std::move(first.store);
  if (first.status == OpenResult::Status::Failed) {
    return fail("cannot open the store " + Quoted(file) + ": " + first.reason);
  }
  // Has to come before MoveAside, while the file still sits at its own path with its journal next
  // to it. An empty file has no entries table and gives no rows.
  std::vector<std::pair<std::string, StoredValue>> readable = ReadableRows(file);

  std::string moveError;
  const fs::path aside = MoveAside(file, &moveError);
  if (aside.empty()) {
    return fail("the store " + Quoted(file) + " is unusable (" + first.reason +
                ") and cannot be moved aside: " + moveError);
  }
  OpenResult fresh = TryOpen(file);
  if (fresh.status != OpenResult::Status::Ok) {
    Log::Error("store " + Quoted(file) + " is unusable (" + first.reason + "); moved it to " +
               Quoted(aside));
    return fail("cannot create a fresh store " + Quoted(file) + ": " + fresh.reason);
  }
  fresh.store->movedAsideTo_ = aside;
  // Counted now because the next line moves the vector away.
  const std::size_t count = readable.size();
  // If the rows cannot be written, they stay pending in memory and later commits try them again;
  // the log line below says so by asking HasPendingChanges after this call.
  fresh.store->Recover(std::move(readable));
  Log::Error("store " + Quoted(file) + " is unusable (" + first.reason + "); moved it to " +
             Quoted(aside) + " and started a fresh store" +
             (count == 0 ? std::string()
                         : " with the " + std::to_string(count) + " entries it could still read" +
                               (fresh.store->HasPendingChanges()
                                    ? " (not written yet: " + fresh.store->commitError() + ")"
                                    : std::string())));
  return std::move(fresh.store);
}

// Opens or creates the file, checks it, loads the rows and prepares the statements, in that order:
// nothing here changes the journal mode or schema of a file until its integrity and schema are
// accepted. Each early return destroys the half-built store and so closes the file, which lets
// Open rename it.
KeyValueStore::OpenResult KeyValueStore::TryOpen(const fs::path& file) {
  OpenResult result;
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  store->file_ = file;

  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(file.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Owned before rc is looked at, since a failed open can still leave a handle to close.
  store->db_.reset(raw);
  sqlite3* db = raw;

  auto stop = [&](int code, std::string_view step) {
    result.status =
        IsUnusableFile(code, file) ? OpenResult::Status::Unusable : OpenResult::Status::Failed;
    result.reason =
        std::string(step) + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    return std::move(result);
  };
  auto unusable = [&](std::string reason) {
    result.status = OpenResult::Status::Unusable;
    result.reason = std::move(reason);
    return std::move(result);
  };
  // One-value queries used while checking the file.
  auto queryInt = [&](const char* sql, std::int64_t* value) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
      code = sqlite3_step(statement);
      if (code == SQLITE_ROW) {
        *value = sqlite3_column_int64(statement, 0);
        // A row counts as success. A query that gives no row returns SQLITE_DONE, which the
        // callers treat as an error because it is not SQLITE_OK.
        code = SQLITE_OK;
      }
    }
    sqlite3_finalize(statement);
    return code;
  };

  if (rc != SQLITE_OK) return stop(rc, "open");
  // SQLite falls back to reading when it may not write; a run would then lose everything.
  if (sqlite3_db_readonly(db, "main") == 1) {
    // Failed, not Unusable: the contents may be fine, so the file must not be moved aside and
    // replaced by an empty store.
    result.status = OpenResult::Status::Failed;
    result.reason =
        "the file cannot be written (read-only or immutable); make it writable "
        "(chmod u+w " +
        Quoted(file) + ", or chattr -i " + Quoted(file) +
        " if it is immutable) or choose another --data-dir";
    return result;
  }
  // Commits run on the main thread: another process's lock is waited for only briefly, and
  // the commit retried at the next frame.
  sqlite3_busy_timeout(db, BusyTimeoutMs);
  // Closing normally would checkpoint a rejected file's journal into it before it is moved
  // aside; it is kept as found instead, until the checks below have passed.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // The first read of the file happens here, so this is where a foreign file shows.
  {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
    std::string firstProblem;
    int rows = 0;
    // rc is SQLITE_OK from the prepare on the first round and SQLITE_ROW after that, so a failed
    // prepare skips the loop and the check below sees its code.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
      rc = sqlite3_step(statement);
      if (rc != SQLITE_ROW) break;
      if (rows++ == 0) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        firstProblem = text != nullptr ? reinterpret_cast<const char*>(text) : "";
      }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return stop(rc, "integrity check");
    // A sound file gives exactly one row, "ok"; a damaged one gives a row for each problem, and
    // the first goes into the reason.
    if (rows != 1 || firstProblem != "ok") return unusable("integrity check: " + firstProblem);
  }

  std::int64_t version = 0;
  std::int64_t objects = 0;
  if ((rc = queryInt("PRAGMA user_version", &version)) != SQLITE_OK) {
    return stop(rc, "reading the schema version");
  }
  if ((rc = queryInt("SELECT count(*) FROM sqlite_schema", &objects)) != SQLITE_OK) {
    return stop(rc, "reading the schema");
  }
  // Both must be zero: a database of another program often leaves user_version at 0 but has
  // tables, and must be refused below instead of getting our table added.
  const bool blank = version == 0 && objects == 0;
  if (!blank) {
    std::int64_t columns = 0;
    if ((rc = queryInt("SELECT count(*) FROM pragma_table_info('entries') WHERE"
                       " (cid = 0 AND name = 'key') OR (cid = 1 AND name = 'type') OR"
                       " (cid = 2 AND name = 'value')",
                       &columns)) != SQLITE_OK) {
      return stop(rc, "reading the schema");
    }
    // The query counts which of the three expected columns sit at their expected positions, so 3
    // means that all match. Further columns after them do not matter.
    if (version != SchemaVersion || columns != 3) {
      return unusable("unexpected schema, version " + std::to_string(version));
    }
  }

  {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, (std::string("PRAGMA journal_mode = ") + JournalMode).c_str(), -1,
                            &statement, nullptr);
    std::string mode;
    if (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      mode = text != nullptr ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK) return stop(rc, "setting the journal mode");
    if (mode != JournalMode) {
      Log::Warning("store " + Quoted(file) + " runs in journal mode '" + mode + "' instead of " +
                   (std::string(JournalMode) == "wal" ? "WAL" : JournalMode) +
                   "; commits will be slower");
    }
  }
  // Under WAL this syncs at checkpoints and not at each commit: a power cut may lose the latest
  // commits but does not damage the file.
  if ((rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) !=
      SQLITE_OK) {
    return stop(rc, "setting the sync mode");
  }
  if (blank) {
    // The table and the version number land together. A crash between them would otherwise leave a
    // table with version 0, which the next start would refuse as an unexpected schema.
    rc = sqlite3_exec(db, ("BEGIN;" + std::string(CreateSchema) + "COMMIT;").c_str(), nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK) return stop(rc, "creating the schema");
  }
  // Run for existing stores too, so one without this table gains it with no change of
  // SchemaVersion.
  if ((rc = sqlite3_exec(db, CreateAsideTable, nullptr, nullptr, nullptr)) != SQLITE_OK)
    return stop(rc, "creating the set-aside table");

  std::vector<std::string> misfits;
  {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM entries", -1, &statement, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
      rc = sqlite3_step(statement);
      if (rc != SQLITE_ROW) break;
      std::string key = ColumnText(statement, 0);
      if (std::optional<StoredValue> value = DecodeRow(statement, 1, 2)) {
        store->values_.emplace(std::move(key), std::move(*value));
      } else {
        misfits.push_back(std::move(key));
      }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return stop(rc, "reading the entries");
  }
  if (!misfits.empty()) {
    // Moved, not dropped: the next write of the key would replace the row for good.
    std::string sql = "BEGIN;";
    for (const std::string& key : misfits) {
      // %Q wraps the key in single quotes and doubles those inside, so it's becomes 'it''s' and
      // cannot end the literal early.
      char* quoted = sqlite3_mprintf("%Q", key.c_str());
      sql += std::string(
                 "INSERT INTO set_aside SELECT key, type, value, "
                 "'does not fit its type', '") +
             UtcStamp() + "' FROM entries WHERE key = " + quoted +
             ";DELETE FROM entries WHERE key = " + quoted + ";";
      sqlite3_free(quoted);
    }
    sql += "COMMIT;";
    // Copy and delete share one transaction, so a row is never in neither table. Failure does not
    // stop the open: the rows stay in entries and are left out of values_.
    const bool moved = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // sqlite3_exec stops at the first error with the transaction still open; left so, every later
    // BEGIN IMMEDIATE would fail.
    if (!moved && sqlite3_get_autocommit(db) == 0)
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Warning("store " + Quoted(file) + ": " + std::to_string(misfits.size()) +
                 " entries whose value does not fit their type (first: \"" + misfits.front() +
                 "\") " +
                 (moved ? "moved to the table set_aside" : "ignored (cannot move them aside)") +
                 "; their keys read as absent");
  }

  // Prepared only now because a statement does not compile until the tables it names exist. The
  // set_aside insert compares with IS, since = is never true for NULL, the form a NaN is stored
  // in; a copy already there is not added again.
  struct {
    Statement* target;
    const char* sql;
  } const statements[] = {
      {&store->begin_, "BEGIN IMMEDIATE"},
      {&store->commit_, "COMMIT"},
      {&store->rollback_, "ROLLBACK"},
      {&store->upsert_, "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)"},
      {&store->erase_, "DELETE FROM entries WHERE key = ?1"},
      {&store->eraseAll_, "DELETE FROM entries"},
      {&store->aside_,
       "INSERT INTO set_aside (key, type, value, reason, setAsideAt) SELECT ?1, ?2, ?3, ?4, ?5"
       " WHERE NOT EXISTS (SELECT 1 FROM set_aside WHERE key = ?1 AND type IS ?2 AND"
       " value IS ?3)"},
  };
  for (const auto& [target, sql] : statements) {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    target->reset(statement);
    if (rc != SQLITE_OK) return stop(rc, "preparing statements");
  }

  // The file is accepted, so a normal close may again fold the WAL into it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  result.status = OpenResult::Status::Ok;
  result.store = std::move(store);
  return result;
}

// Last chance to write: what Commit cannot store now is gone with the object, and a single attempt
// is made.
KeyValueStore::~KeyValueStore() {
  Commit();
  if (HasPendingChanges()) {
    Log::Error("store " + Quoted(file_) + " closed with " +
               std::to_string(dirty_.size() + (eraseAllPending_ ? 1 : 0)) +
               " uncommitted changes; they are lost");
  }
}

// Although const, a read of the wrong type queues a copy in asidePending_, so HasPendingChanges
// can turn true after a mere read and the next Commit has something to write.
int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const int* value = std::get_if<int>(&it->second)) return *value;
  // The caller's SetInt would replace it; a copy keeps it recoverable.
  if (!asideWarned_.contains(key)) {
    // Limits this to one copy and one warning per key, however often it is read.
    asideWarned_.emplace(key);
    asidePending_.push_back({std::string(key), it->second, "read as an int"});
    Log::Warning("store " + Quoted(file_) + ": \"" + std::string(key) +
                 "\" is read as an int but holds a " +
                 (std::holds_alternative<float>(it->second) ? "float" : "string") +
                 "; reading the default, a copy goes to the table set_aside");
  }
  return defaultValue;
}

// An entry of another type gives the default: an int 3 is not converted to 3.0. Unlike GetInt,
// this queues no copy and logs nothing.
float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* value = std::get_if<float>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
  }
  return std::string(defaultValue);
}

// Looks at the key alone, so it can be true where a getter of another type still returns its
// default.
bool KeyValueStore::HasKey(std::string_view key) const { return values_.contains(key); }

void KeyValueStore::SetInt(std::string_view key, int value) { Set(key, value); }

void KeyValueStore::SetFloat(std::string_view key, float value) { Set(key, value); }

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

void KeyValueStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else if (SameValue(it->second, value)) {
    // Games rewrite the same value every frame; that must not cost a transaction.
    return;
  } else {
    it->second = std::move(value);
  }
  // Only the key is noted; WritePending looks up the value at commit time, so ten changes of one
  // key between commits cost one row write.
  if (!dirty_.contains(key)) dirty_.emplace(key);
}

void KeyValueStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  // A dirty key that is missing from values_ is what tells WritePending to delete the row.
  if (!dirty_.contains(key)) dirty_.emplace(key);
}

void KeyValueStore::DeleteAll() {
  // Nothing is lost by returning: if entries were removed earlier, their deletions are already
  // pending in dirty_ or eraseAllPending_.
  if (values_.empty()) return;
  values_.clear();
  // One DELETE of every row covers whatever single-key change was pending.
  dirty_.clear();
  eraseAllPending_ = true;
}

void KeyValueStore::SetAside(std::string_view key, std::string_view reason) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  Log::Warning("store " + Quoted(file_) + ": \"" + std::string(key) + "\" set aside (" +
               std::string(reason) + "); it reads as absent, a copy is in the table set_aside");
  // The copy has to be taken before DeleteKey, which destroys the value that `it` points to.
  asidePending_.push_back({std::string(key), it->second, std::string(reason)});
  DeleteKey(key);
}

void KeyValueStore::Recover(std::vector<std::pair<std::string, Value>> rows) {
  if (rows.empty()) return;
  // Going through Set marks each row dirty, which is what gets it into the fresh file; filling
  // values_ directly would leave it in memory only.
  for (auto& [key, value] : rows) Set(key, std::move(value));
  Commit();
}

bool KeyValueStore::HasPendingChanges() const {
  return eraseAllPending_ || !dirty_.empty() || !asidePending_.empty();
}

// Clears the pending state only after the transaction has gone through, so a failure loses nothing
// and the next call writes the same changes together with any newer ones.
void KeyValueStore::Commit() {
  if (!HasPendingChanges()) return;
  const std::size_t count = dirty_.size() + (eraseAllPending_ ? 1 : 0);
  std::string error;
  if (WritePending(&error)) {
    // Comes after the commit, so that the browser's copy is taken from a file that already holds
    // the changes.
    BrowserStorage::Persist();
    dirty_.clear();
    eraseAllPending_ = false;
    asidePending_.clear();
    commitError_.clear();
    commitReason_.clear();
    if (commitFailing_) {
      Log::Info("store " + Quoted(file_) + ": commit succeeded after " +
                std::to_string(failedCommits_) + " failed attempts");
    }
    commitFailing_ = false;
    failedCommits_ = 0;
    return;
  }
  ++failedCommits_;
  commitError_ = error;
  // The low byte is the primary code, so extended variants of busy or full get the same wording.
  switch (lastErrorCode_ & 0xff) {
    case SQLITE_FULL:
      commitReason_ = "the disk is full";
      break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      commitReason_ = "another program is using the save file";
      break;
    default:
      commitReason_ = "the save file cannot be written";
      break;
  }
  // The engine retries every frame; one line per run of failures keeps the log readable.
  if (!commitFailing_) {
    Log::Error("store " + Quoted(file_) + ": cannot commit " + std::to_string(count) +
               " changes, keeping them for the next attempt: " + error);
    commitFailing_ = true;
  }
}

// Writes all pending changes in one transaction or none of them. It leaves the pending sets alone;
// clearing them is up to Commit.
bool KeyValueStore::WritePending(std::string* error) {
  sqlite3* db = db_.get();
  auto failed = [&](std::string_view step) {
    *error = std::string(step) + ": " + sqlite3_errmsg(db);
    // Message and code are saved before the rollback, which would replace them. If BEGIN itself
    // failed, autocommit is still on and there is nothing to roll back.
    lastErrorCode_ = sqlite3_errcode(db);
    if (sqlite3_get_autocommit(db) == 0) Run(rollback_.get());
    return false;
  };

  // IMMEDIATE takes the write lock at once, so a competing writer shows up here and not halfway
  // through the rows.
  if (Run(begin_.get()) != SQLITE_DONE) return failed("begin");
  const std::string stamp = asidePending_.empty() ? std::string() : UtcStamp();
  for (const AsideRow& row : asidePending_) {
    sqlite3_stmt* aside = aside_.get();
    // SQLITE_STATIC makes SQLite use the string's own memory without a copy. That holds because
    // asidePending_, dirty_ and values_ are not changed before Run has stepped the statement.
    sqlite3_bind_text(aside, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
    if (const int* number = std::get_if<int>(&row.value)) {
      sqlite3_bind_text(aside, 2, TypeName(ValueType::Int), -1, SQLITE_STATIC);
      sqlite3_bind_int(aside, 3, *number);
    } else if (const float* real = std::get_if<float>(&row.value)) {
      sqlite3_bind_text(aside, 2, TypeName(ValueType::Float), -1, SQLITE_STATIC);
      // Widening a float to double is exact, so the cast back in DecodeRow gives the same float. A
      // NaN is stored as NULL.
      sqlite3_bind_double(aside, 3, static_cast<double>(*real));
    } else {
      const std::string& text = std::get<std::string>(row.value);
      sqlite3_bind_text(aside, 2, TypeName(ValueType::String), -1, SQLITE_STATIC);
      sqlite3_bind_text(aside, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    sqlite3_bind_text(aside, 4, row.reason.data(), static_cast<int>(row.reason.size()),
                      SQLITE_STATIC);
    sqlite3_bind_text(aside, 5, stamp.data(), static_cast<int>(stamp.size()), SQLITE_STATIC);
    if (Run(aside) != SQLITE_DONE) return failed("set aside");
  }
  // Must run before the loop over dirty_, which holds only keys changed since DeleteAll. DeleteAll
  // followed by SetInt("a", 1) empties the table and then inserts "a"; the other order would wipe
  // it.
  if (eraseAllPending_ && Run(eraseAll_.get()) != SQLITE_DONE) return failed("delete all");
  for (const std::string& key : dirty_) {
    const int keySize = static_cast<int>(key.size());
    const auto it = values_.find(key);
    // A key that was set and deleted between two commits may have no row; deleting nothing still
    // ends in SQLITE_DONE.
    if (it == values_.end()) {
      sqlite3_bind_text(erase_.get(), 1, key.data(), keySize, SQLITE_STATIC);
      if (Run(erase_.get()) != SQLITE_DONE) return failed("delete");
      continue;
    }
    sqlite3_stmt* upsert = upsert_.get();
    sqlite3_bind_text(upsert, 1, key.data(), keySize, SQLITE_STATIC);
    const Value& value = it->second;
    if (const int* number = std::get_if<int>(&value)) {
      sqlite3_bind_text(upsert, 2, TypeName(ValueType::Int), -1, SQLITE_STATIC);
      sqlite3_bind_int(upsert, 3, *number);
    } else if (const float* real = std::get_if<float>(&value)) {
      sqlite3_bind_text(upsert, 2, TypeName(ValueType::Float), -1, SQLITE_STATIC);
      sqlite3_bind_double(upsert, 3, static_cast<double>(*real));
    } else {
      const std::string& text = std::get<std::string>(value);
      sqlite3_bind_text(upsert, 2, TypeName(ValueType::String), -1, SQLITE_STATIC);
      sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    if (Run(upsert) != SQLITE_DONE) return failed("write");
  }
  // COMMIT can fail as well, for example on a full disk; `failed` then rolls back if the
  // transaction is still open.
  if (Run(commit_.get()) != SQLITE_DONE) return failed("commit");
  return true;
}

// Returns copies, including changes not committed yet. The sort compares bytes, so "a10" comes
// before "a2", and gives the same order for the same keys.
std::vector<Entry> KeyValueStore::Entries() const {
  std::vector<Entry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    Entry& entry = entries.emplace_back();
    entry.key = key;
    if (const int* number = std::get_if<int>(&value)) {
      entry.type = ValueType::Int;
      entry.intValue = *number;
    } else if (const float* real = std::get_if<float>(&value)) {
      entry.type = ValueType::Float;
      entry.floatValue = *real;
    } else {
      entry.type = ValueType::String;
      entry.stringValue = std::get<std::string>(value);
    }
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return entries;
}

// Gives one object without a line break at its end, such as
// {"key":"lives","type":"int","value":3}. The type is written out because a float that is not
// finite appears as null.
std::string KeyValueStore::ToJsonLine(const Entry& entry) {
  std::string value;
  switch (entry.type) {
    case ValueType::Int:
      value = std::to_string(entry.intValue);
      break;
    case ValueType::Float:
      value = JsonFloat(entry.floatValue);
      break;
    case ValueType::String:
      value = JsonString(entry.stringValue);
      break;
  }
  return "{\"key\":" + JsonString(entry.key) + ",\"type\":\"" + TypeName(entry.type) +
         "\",\"value\":" + value + "}";
}

}  // namespace trailhead::store
