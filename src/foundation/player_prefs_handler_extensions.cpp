/*
 * Puts typed accessors over the integer preferences. Plain setters overwrite, the Initialize
 * methods fill in only what is absent, and the device figures are taken from the engine on first
 * use and from the store afterwards. Because of that, memory bands and resolution calculations
 * start from the same figures at later launches.
 */
#include "foundation/player_prefs_handler_extensions.h"

#include "platform/engine/display.h"
#include "platform/store/player_prefs.h"

namespace trailhead::foundation {
namespace {
using store::PlayerPrefs;

// These strings identify values already saved on devices; changing one would make the saved value
// read as absent.
constexpr const char* MobileRamKey = "MobileRam";
constexpr const char* PostProcessingKey = "PostProcessingSettings";
constexpr const char* QualityKey = "CurrentQualitySettings";
constexpr const char* ScriptQualityKey = "CurrentScriptQualitySettings";

// Asks for the key rather than comparing the value with 0, because 0 is a valid setting: the
// lowest memory band stores it for all three.
void InitializeKey(const char* key, int value) {
  if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, value);
}
}  // namespace

// The engine is asked only while the key is missing, so a different reading later does not move
// the device to another band.
int PlayerPrefsHandlerExtensions::MobileRam() {
  if (!PlayerPrefs::HasKey(MobileRamKey))
    PlayerPrefs::SetInt(MobileRamKey, engine::SystemInfo::graphicsMemorySize());
  return PlayerPrefs::GetInt(MobileRamKey);
}

int PlayerPrefsHandlerExtensions::CurrentPostProcessingSettings() {
  return PlayerPrefs::GetInt(PostProcessingKey);
}
void PlayerPrefsHandlerExtensions::CurrentPostProcessingSettings(int value) {
  PlayerPrefs::SetInt(PostProcessingKey, value);
}
int PlayerPrefsHandlerExtensions::CurrentQualitySettings() {
  return PlayerPrefs::GetInt(QualityKey);
}
void PlayerPrefsHandlerExtensions::CurrentQualitySettings(int value) {
  PlayerPrefs::SetInt(QualityKey, value);
}
int PlayerPrefsHandlerExtensions::CurrentScriptQualitySettings() {
  return PlayerPrefs::GetInt(ScriptQualityKey);
}
void PlayerPrefsHandlerExtensions::CurrentScriptQualitySettings(int value) {
  PlayerPrefs::SetInt(ScriptQualityKey, value);
}

void PlayerPrefsHandlerExtensions::InitializePostProcessingSettings(int value) {
  InitializeKey(PostProcessingKey, value);
}
void PlayerPrefsHandlerExtensions::InitializeCurrentQualitySettings(int value) {
  InitializeKey(QualityKey, value);
}
void PlayerPrefsHandlerExtensions::InitializeCurrentScriptQualitySettings(int value) {
  InitializeKey(ScriptQualityKey, value);
}

// Needs to run before the rendering resolution is first changed, so that the native size is what
// gets recorded. The flag is written last, after both sizes are in place.
void PlayerPrefsHandlerExtensions::RecordResolutionOnce() {
  if (PlayerPrefs::GetInt("IsResSetted") != 0) return;
  const engine::Resolution native = engine::Screen::currentResolution();
  PlayerPrefs::SetInt("width", native.width);
  PlayerPrefs::SetInt("height", native.height);
  PlayerPrefs::SetInt("IsResSetted", 1);
}

// Both getters record first, so either one may be the first call.
int PlayerPrefsHandlerExtensions::ScreenWidth() {
  RecordResolutionOnce();
  return PlayerPrefs::GetInt("width");
}

int PlayerPrefsHandlerExtensions::ScreenHeight() {
  RecordResolutionOnce();
  return PlayerPrefs::GetInt("height");
}

bool PlayerPrefsHandlerExtensions::GetBool(const std::string& key) {
  return PlayerPrefs::GetInt(key) != 0;
}

void PlayerPrefsHandlerExtensions::SetBool(const std::string& key, bool value) {
  PlayerPrefs::SetInt(key, value ? 1 : 0);
}

}  // namespace trailhead::foundation
