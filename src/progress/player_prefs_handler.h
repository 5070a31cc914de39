#pragma once

#include <optional>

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
  // Empty: not read yet. Every int, -1 included, is a value that can be stored.
  inline static std::optional<int> _currentLevel;
  inline static std::optional<int> _currentMode;
  inline static std::optional<int> _currentVehicle;
};

}  // namespace trailhead::progress
