#pragma once

#include <string>

namespace trailhead::store {

/// How the data dir came up (see `BrowserStorage::Prepare`).
enum class BrowserStorageState { Ready, InUse };

/// The data dir of the browser build: the page's file system forgets everything on reload, so
/// the data dir is mounted on the browser's persistent storage (IndexedDB), loaded before the
/// game boots and written back after every commit of the store. One page at a time holds it,
/// through a lock of the browser's that goes with the page. On the desktop the data dir is a
/// folder of the file system and all of this does nothing. Main thread only.
class BrowserStorage {
 public:
  using ReadyCallback = void (*)(void* context, BrowserStorageState state);

  /// Makes `dataDir` persistent, loads what an earlier visit stored and takes the page's lock
  /// on it, then calls `ready` (later, from the browser's event loop; at once on the desktop).
  /// `InUse` when another page of the same site holds the lock.
  static void Prepare(const std::string& dataDir, ReadyCallback ready, void* context);
  /// Whether this page holds the lock on `dataDir` (always on the desktop).
  static bool HoldsLock(const std::string& dataDir);
  /// Writes the data dir back to persistent storage, in the background; writes asked while
  /// one is under way are folded into one more after it.
  static void Persist();
  /// Whether every write asked so far has reached persistent storage.
  static bool Persisted();
};

}  // namespace trailhead::store
