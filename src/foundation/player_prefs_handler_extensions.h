#pragma once

#include <string>

namespace trailhead::foundation {

/// Stored device and graphics values, read and written through the preferences.
class PlayerPrefsHandlerExtensions {
 public:
  /// "MobileRam": the graphics memory in MB, stored from the engine on the first read.
  static int MobileRam();

  static int CurrentPostProcessingSettings();
  static void CurrentPostProcessingSettings(int value);
  static int CurrentQualitySettings();
  static void CurrentQualitySettings(int value);
  static int CurrentScriptQualitySettings();
  static void CurrentScriptQualitySettings(int value);

  /// Write the value only when the key is absent.
  static void InitializePostProcessingSettings(int value);
  static void InitializeCurrentQualitySettings(int value);
  static void InitializeCurrentScriptQualitySettings(int value);

  /// The native display size, recorded once ("IsResSetted", "width", "height").
  static int ScreenWidth();
  static int ScreenHeight();

  /// A stored integer read as "not 0" (absent: false); written as 1 or 0.
  static bool GetBool(const std::string& key);
  static void SetBool(const std::string& key, bool value);

 private:
  static void RecordResolutionOnce();
};

}  // namespace trailhead::foundation
