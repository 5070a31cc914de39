#pragma once

namespace trailhead::progress {

/// The player's current mode, level and vehicle, each read from the store once and then
/// served from memory for the rest of the process. Main thread only.
class PlayerPrefsHandler {
 public:
  static int CurrentMode();
  static void CurrentMode(int value);
  static int CurrentLevel();
  /// Values above 18 are dropped: neither the cache nor the store changes.
  static void CurrentLevel(int value);
  static int CurrentVehicle();
  static void CurrentVehicle(int value);

  /// Back to "not read yet", as at process start. The boot calls it for each new game.
  static void ResetCaches();

  static constexpr int MaxLevelIndex = 18;

 private:
  // -1: not read yet.
  inline static int _currentLevel = -1;
  inline static int _currentMode = -1;
  inline static int _currentVehicle = -1;
};

}  // namespace trailhead::progress
