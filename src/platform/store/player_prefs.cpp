/*
 * Forwards static preference calls to one process-wide store pointer, held without ownership, so
 * it must be unbound before that store is destroyed. Reads, writes and Save fetch the pointer
 * through one helper, which logs the first call made with nothing bound; reads then give the
 * caller's default and writes do nothing.
 */
#include "platform/store/player_prefs.h"

#include "platform/engine/log.h"
#include "platform/store/key_value_store.h"

namespace trailhead::store {
namespace {
KeyValueStore* boundStore = nullptr;
// Latched so that unbound calls log one error in total, not one each; Bind clears it.
bool warned = false;

KeyValueStore* Store() {
  if (boundStore == nullptr && !warned) {
    warned = true;
    engine::Log::Error("PlayerPrefs: no store is bound; values are not kept");
  }
  return boundStore;
}
}  // namespace

void PlayerPrefs::Bind(KeyValueStore* store) {
  boundStore = store;
  warned = false;
}

// Reads the pointer directly, so asking does not use up the single error.
KeyValueStore* PlayerPrefs::bound() { return boundStore; }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  KeyValueStore* store = Store();
  return store != nullptr ? store->GetInt(key, defaultValue) : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  if (KeyValueStore* store = Store()) store->SetInt(key, value);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  KeyValueStore* store = Store();
  return store != nullptr ? store->GetFloat(key, defaultValue) : defaultValue;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  if (KeyValueStore* store = Store()) store->SetFloat(key, value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  KeyValueStore* store = Store();
  return store != nullptr ? store->GetString(key, defaultValue) : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  if (KeyValueStore* store = Store()) store->SetString(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
  KeyValueStore* store = Store();
  return store != nullptr && store->HasKey(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  if (KeyValueStore* store = Store()) store->DeleteKey(key);
}

int PlayerPrefs::GetIntAtLeast(const std::string& key, int min, int defaultValue) {
  KeyValueStore* store = Store();
  if (store == nullptr) return defaultValue;
  const int value = store->GetInt(key, defaultValue);
  // A low value may be the default itself: with min 1 and default 0, an absent key reads 0 and
  // returns here, while a stored -3 goes on to be set aside.
  if (value >= min || !store->HasKey(key)) return value;
  store->SetAside(key, "below " + std::to_string(min));
  return defaultValue;
}

void PlayerPrefs::Save() {
  if (KeyValueStore* store = Store()) store->Commit();
}

}  // namespace trailhead::store
