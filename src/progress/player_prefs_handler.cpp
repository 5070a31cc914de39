/*
 * Serves the current mode, level and vehicle from optionals, going to the store on a first read
 * and on each accepted write.
 */
#include "progress/player_prefs_handler.h"

#include "platform/store/player_prefs.h"

namespace trailhead::progress {
namespace {
int ReadCached(std::optional<int>& cache, const char* key) {
  // Once filled, the cache hides direct store writes to the same key until ResetCaches runs.
  if (!cache) cache = store::PlayerPrefs::GetInt(key, 0);
  return *cache;
}
void WriteCached(std::optional<int>& cache, const char* key, int value) {
  cache = value;
  store::PlayerPrefs::SetInt(key, value);
}
}  // namespace

int PlayerPrefsHandler::CurrentMode() { return ReadCached(_currentMode, "Mode"); }
void PlayerPrefsHandler::CurrentMode(int value) { WriteCached(_currentMode, "Mode", value); }

int PlayerPrefsHandler::CurrentLevel() { return ReadCached(_currentLevel, "CurrentLevel"); }
void PlayerPrefsHandler::CurrentLevel(int value) {
  // 18 is accepted and 19 dropped; there is no lower bound, so -1 is stored.
  if (value > MaxLevelIndex) return;
  WriteCached(_currentLevel, "CurrentLevel", value);
}

int PlayerPrefsHandler::CurrentVehicle() { return ReadCached(_currentVehicle, "CurrentVehicle"); }
void PlayerPrefsHandler::CurrentVehicle(int value) {
  WriteCached(_currentVehicle, "CurrentVehicle", value);
}

void PlayerPrefsHandler::ResetCaches() {
  // Only memory is cleared; the next getter reads the store again.
  _currentLevel.reset();
  _currentMode.reset();
  _currentVehicle.reset();
}

}  // namespace trailhead::progress
