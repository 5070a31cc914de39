/*
 * Maps vehicle unlocks, level progress and the menu flag to keys in the player store, and keeps no
 * copy of the values itself. Awake settles which object fills the shared instance that other code
 * reaches it through.
 */
#include "progress/database_manager.h"

#include "platform/engine/engine.h"
#include "platform/store/player_prefs.h"

namespace trailhead::progress {
using store::PlayerPrefs;

// The index goes in unpadded, so 1 gives "Vehicle1"; changing the format would orphan unlocks
// already saved.
std::string DatabaseManager::VehicleKey(int i) { return "Vehicle" + std::to_string(i); }

std::string DatabaseManager::ModeLevelsKey(int modeNo) {
  return "Mode" + std::to_string(modeNo) + "LevelsUnlocked";
}

void DatabaseManager::Awake() {
  engine::Engine* engine = engine::Engine::Current();
  // The first object to wake takes the empty slot. A later one finds another holder there and has
  // its whole game object destroyed, not just this component.
  if (!instance) {
    instance.Reset(this);
  } else if (instance.get() != this) {
    engine->Destroy(gameObject());
  }
  engine->DontDestroyOnLoad(gameObject());
}

int DatabaseManager::GetVehicleUnlocked(int i) const { return PlayerPrefs::GetInt(VehicleKey(i)); }
void DatabaseManager::SetVehicleUnlocked(int i) { PlayerPrefs::SetInt(VehicleKey(i), 1); }

int DatabaseManager::GetModeLevelsUnlocked(int modeNo) const {
  // A negative progress would unlock nothing and corrupt every later count; it is kept aside.
  return PlayerPrefs::GetIntAtLeast(ModeLevelsKey(modeNo), 0);
}
void DatabaseManager::SetModeLevelsUnlocked(int modeNo, int levelNo) {
  // The number replaces the stored one without a comparison, so passing a lower level lowers the
  // progress.
  PlayerPrefs::SetInt(ModeLevelsKey(modeNo), levelNo);
}

int DatabaseManager::GetModesonNextButton() const { return PlayerPrefs::GetInt("openModsonNext"); }
void DatabaseManager::SetModesonNextButton(int i) { PlayerPrefs::SetInt("openModsonNext", i); }

// The generic accessors use the key as given, in the same store: "Vehicle1" here is the entry that
// SetVehicleUnlocked(1) writes.
int DatabaseManager::GetGenericInt(const std::string& key) const {
  return PlayerPrefs::GetInt(key);
}
float DatabaseManager::GetGenericFloat(const std::string& key) const {
  return PlayerPrefs::GetFloat(key);
}
std::string DatabaseManager::GetGenericString(const std::string& key) const {
  return PlayerPrefs::GetString(key);
}
void DatabaseManager::SetGenericInt(const std::string& key, int value) {
  PlayerPrefs::SetInt(key, value);
}
void DatabaseManager::SetGenericFloat(const std::string& key, float value) {
  PlayerPrefs::SetFloat(key, value);
}
void DatabaseManager::SetGenericString(const std::string& key, const std::string& value) {
  PlayerPrefs::SetString(key, value);
}

}  // namespace trailhead::progress
