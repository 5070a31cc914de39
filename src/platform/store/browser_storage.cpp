/*
 * Keeps a directory of the browser build's in-memory file system in step with IndexedDB; on the
 * desktop the same calls answer at once and do no work. Prepare takes the browser's lock for the
 * directory, mounts IDBFS there, loads the saved files and then calls back. Persist starts a write
 * back, and Persisted tells whether one is still running. The JavaScript bodies share
 * Module.trailheadStorage, which Prepare creates: before that no lock counts as held and Persist
 * does nothing.
 */
#include "platform/store/browser_storage.h"

#include <cstdint>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace trailhead::store {

#ifdef __EMSCRIPTEN__

namespace {

// clang-format off
// The lock's name is the data dir's; a page that is reloaded lets its lock go only as the old
// page unloads, so the new one asks again for a few seconds before it gives up.
EM_JS(void, PrepareInBrowser, (const char* dirText, int readyPointer, int context), {
  const dir = UTF8ToString(dirText);
  const ready = (state) => getWasmTableEntry(readyPointer)(context, state);
  Module.trailheadStorage = Module.trailheadStorage || {locks : {}, busy : false, again : false};
  const load = (state) => {
    FS.mkdirTree(dir);
    FS.mount(IDBFS, {}, dir);
    FS.syncfs(true, (error) => {
      if (error) console.error("storage: could not load the saved data: " + error);
      ready(state);
    });
  };
  if (typeof navigator == "undefined" || !navigator.locks) {
    Module.trailheadStorage.locks[dir] = true;
    load(0);
    return;
  }
  const started = Date.now();
  const ask = () => {
    navigator.locks.request("trailhead:" + dir, {ifAvailable : true}, (lock) => {
      if (lock) {
        // Recorded before the load starts, so that HoldsLock is already true when `ready` runs.
        Module.trailheadStorage.locks[dir] = true;
        load(0);
        // Held for the page's lifetime.
        return new Promise(() => {});
      }
      if (Date.now() - started < 3000) {
        setTimeout(ask, 100);
      } else {
        // The dir is created but neither mounted nor loaded; 1 is BrowserStorageState::InUse.
        FS.mkdirTree(dir);
        ready(1);
      }
      return undefined;
    });
  };
  ask();
});

EM_JS(int, HoldsLockInBrowser, (const char* dirText), {
  const storage = Module.trailheadStorage;
  return storage && storage.locks[UTF8ToString(dirText)] ? 1 : 0;
});

EM_JS(void, PersistInBrowser, (), {
  const storage = Module.trailheadStorage;
  if (!storage) return;
  if (storage.busy) {
    // The running sync may have passed over files changed since it began, so however many calls
    // arrive meanwhile, one more full pass follows.
    storage.again = true;
    return;
  }
  storage.busy = true;
  const write = () => {
    storage.again = false;
    FS.syncfs(false, (error) => {
      if (error) console.error("storage: could not save: " + error);
      if (storage.again) {
        write();
      } else {
        storage.busy = false;
      }
    });
  };
  write();
});

EM_JS(int, PersistedInBrowser, (), {
  const storage = Module.trailheadStorage;
  return !storage || !storage.busy ? 1 : 0;
});
// clang-format on

}  // namespace

void BrowserStorage::Prepare(const std::string& dataDir, ReadyCallback ready, void* context) {
  // On wasm32 pointers fit an int, and a function pointer is an index into the table that
  // getWasmTableEntry reads.
  PrepareInBrowser(dataDir.c_str(), static_cast<int>(reinterpret_cast<std::intptr_t>(ready)),
                   static_cast<int>(reinterpret_cast<std::intptr_t>(context)));
}

bool BrowserStorage::HoldsLock(const std::string& dataDir) {
  return HoldsLockInBrowser(dataDir.c_str()) != 0;
}

void BrowserStorage::Persist() { PersistInBrowser(); }

bool BrowserStorage::Persisted() { return PersistedInBrowser() != 0; }

#else

void BrowserStorage::Prepare(const std::string&, ReadyCallback ready, void* context) {
  ready(context, BrowserStorageState::Ready);
}

bool BrowserStorage::HoldsLock(const std::string&) { return true; }

void BrowserStorage::Persist() {}

bool BrowserStorage::Persisted() { return true; }

#endif

}  // namespace trailhead::store
