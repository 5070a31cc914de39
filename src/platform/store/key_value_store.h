#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace trailhead::store {

enum class ValueType { Int, Float, String };

/// One stored key with its value; only the field named by `type` is meaningful.
struct Entry {
  std::string key;
  ValueType type = ValueType::Int;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
};

/// The game's preferences: typed values by key, kept in memory and written to an SQLite file
/// (WAL journal) in one transaction per Commit. A key holds one type at a time; reading it as
/// another type gives the caller's default, writing it with another type replaces it. Values
/// that cannot be used (a stored row that does not fit its type, a key read as an int while it
/// holds something else, a value the game refuses) are copied into the file's "set_aside"
/// table, with the reason and a time stamp, so that nothing stored is lost to a later write.
/// Not thread-safe by design: create, use and destroy it on the main thread only.
class KeyValueStore {
 public:
  /// Opens the store file, creating it and its directory if missing. A file that is not a
  /// usable store (not a database, damaged, foreign schema, empty) is renamed aside with its
  /// -wal and -shm files, one error line is logged, and a fresh store takes its place, holding
  /// whatever rows SQLite could still read from the old one. Returns nullptr, with the reason
  /// in *error (may be null), when no store can be had there, a file that cannot be written
  /// (read-only, immutable) included: the reason then says what to fix.
  /// Main thread; the returned store owns the file until destroyed.
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file, std::string* error);

  /// Commits what is pending, then closes the file. Main thread.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// The key's value if it holds an int, else `defaultValue`; a value of another type is
  /// copied aside (one warning) before a later SetInt can replace it. Main thread; no I/O.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  /// The key's value if it holds a float, else `defaultValue`. Main thread; no I/O.
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  /// The key's value if it holds a string, else `defaultValue`. Main thread; no I/O.
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  /// Whether the key holds a value of any type. Main thread; no I/O.
  bool HasKey(std::string_view key) const;

  /// Sets the key, visible to reads at once and written at the next Commit. Main thread.
  void SetInt(std::string_view key, int value);
  /// As SetInt. A NaN is kept as a NaN (its payload is not). Main thread.
  void SetFloat(std::string_view key, float value);
  /// As SetInt; any bytes are kept, JSON output replaces invalid UTF-8. Main thread.
  void SetString(std::string_view key, std::string_view value);
  /// Removes the key now; the file loses it at the next Commit. Main thread.
  void DeleteKey(std::string_view key);
  /// Removes every key now; the file loses them at the next Commit. Main thread.
  void DeleteAll();
  /// Moves the key's value into the "set_aside" table with `reason` (one warning line), so
  /// that callers that refuse a stored value read their default from now on. Main thread.
  void SetAside(std::string_view key, std::string_view reason);

  /// Writes every pending set and delete in one transaction. Returns at once when nothing is
  /// pending, so the engine calls it every frame. On failure the changes stay pending for the
  /// next call; the first failure of a run of them logs an error. Main thread; blocks on disk.
  void Commit();
  /// Whether some set or delete has not been committed yet. Main thread.
  bool HasPendingChanges() const;
  /// Whether the last Commit that had work failed; its reason ("disk full"...) while it does.
  /// Main thread.
  bool commitFailing() const { return commitFailing_; }
  const std::string& commitError() const { return commitError_; }
  /// The same in words for a player: "the disk is full", "another program is using the save
  /// file", "the save file cannot be written". Main thread.
  const std::string& commitReason() const { return commitReason_; }
  /// How long a commit waits for another process's lock before it counts as failed (and is
  /// retried at the next call), in milliseconds.
  static constexpr int BusyTimeoutMs = 5;

  /// Every key with its value, sorted by key (bytewise). Main thread; copies.
  std::vector<Entry> Entries() const;
  /// One line, `{"key":…,"type":"int"|"float"|"string","value":…}`, no newline. Floats use the
  /// shortest digits that read back to the same float; NaN and infinities print as null. Any
  /// thread.
  static std::string ToJsonLine(const Entry& entry);

  /// Whether Open had to move an unusable file aside. Main thread.
  bool recovered() const { return !movedAsideTo_.empty(); }
  /// Where Open moved the unusable file; empty unless recovered(). Main thread.
  const std::filesystem::path& movedAsideTo() const { return movedAsideTo_; }
  /// The store's file. Main thread.
  const std::filesystem::path& file() const { return file_; }

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
  using Value = std::variant<int, float, std::string>;
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
  using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;
  struct OpenResult;
  struct AsideRow {
    std::string key;
    Value value;
    std::string reason;
  };

  KeyValueStore() = default;
  static OpenResult TryOpen(const std::filesystem::path& file);
  void Recover(std::vector<std::pair<std::string, Value>> rows);
  void Set(std::string_view key, Value value);
  bool WritePending(std::string* error);

  // Declared first so that it is destroyed after the statements that use it.
  std::unique_ptr<sqlite3, DbCloser> db_;
  Statement begin_;
  Statement commit_;
  Statement rollback_;
  Statement upsert_;
  Statement erase_;
  Statement eraseAll_;
  Statement aside_;
  std::filesystem::path file_;
  std::filesystem::path movedAsideTo_;
  ValueMap values_;
  // Keys whose stored row must be rewritten (present in values_) or removed (absent).
  KeySet dirty_;
  bool eraseAllPending_ = false;
  // Copies for the "set_aside" table, written with the next Commit. Reads add to it.
  mutable std::vector<AsideRow> asidePending_;
  mutable KeySet asideWarned_;
  bool commitFailing_ = false;
  std::string commitError_;
  std::string commitReason_;
  int lastErrorCode_ = 0;
  int failedCommits_ = 0;
};

}  // namespace trailhead::store
