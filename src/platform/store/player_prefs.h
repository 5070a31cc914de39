#pragma once

#include <string>

namespace trailhead::store {

class KeyValueStore;

/// The game's preferences: a static facade over the store the boot binds, in the style of
/// the platform's preferences API. An absent key reads as the caller's default. Without a
/// bound store every read gives the default and writes are dropped (logged once). Main
/// thread only.
class PlayerPrefs {
 public:
  /// Binds the store for this process; nullptr unbinds. Boot and tests.
  static void Bind(KeyValueStore* store);
  static KeyValueStore* bound();

  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = {});
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  /// The int under `key` when it is at least `min`; anything else stored there (a value of
  /// another type, or one below `min`) is set aside with one warning and `defaultValue` read.
  static int GetIntAtLeast(const std::string& key, int min, int defaultValue = 0);
  /// Commits pending writes now (normally the end of each frame does it).
  static void Save();
};

}  // namespace trailhead::store
