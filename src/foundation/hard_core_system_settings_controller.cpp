/*
 * Turns the stored graphics memory figure into a band, and the band into quality defaults, a
 * frame-rate cap and a rendering resolution. Awake stores the defaults before Start reads the
 * quality level back, so the order of the two matters. The defaults never replace stored values,
 * whereas the cap is set from the band on each initialization. Resolutions are computed from the
 * recorded native size, so repeated calls do not compound.
 */
#include "foundation/hard_core_system_settings_controller.h"

#include <array>

#include "foundation/player_prefs_handler_extensions.h"
#include "platform/engine/display.h"
#include "platform/engine/time.h"

namespace trailhead::foundation {

HardCoreSystemSettingsController::BandSettings HardCoreSystemSettingsController::SettingsFor(
    RamType band) {
  // One row per RamType value, in enum order, with columns in the order of BandSettings: _6GB is 3
  // and picks {3, 2, 1, 60}. A new band needs its row at the matching position.
  static constexpr std::array<BandSettings, 6> bands{{
      {0, 0, 0, 30},
      {1, 1, 0, 30},
      {2, 1, 0, 30},
      {3, 2, 1, 60},
      {3, 2, 2, 60},
      {3, 3, 3, 60},
  }};
  return bands[static_cast<std::size_t>(band)];
}

// The tests rely on their order: 4000 fails the first two and stops at the third, giving _4GB.
// What is left for the last line is 6200 to 8399, while 8400 is already _12GB.
RamType HardCoreSystemSettingsController::GetCurrentRamType() {
  const int ram = PlayerPrefsHandlerExtensions::MobileRam();
  if (ram < 2101) return RamType::_2GB;
  if (ram < 3150) return RamType::_3GB;
  if (ram < 4150) return RamType::_4GB;
  if (ram < 6200) return RamType::_6GB;
  if (ram > 8399) return RamType::_12GB;
  return RamType::_8GB;
}

void HardCoreSystemSettingsController::InitializeMobileSettings() {
  const BandSettings settings = SettingsFor(GetCurrentRamType());
  PlayerPrefsHandlerExtensions::InitializePostProcessingSettings(settings.postProcessing);
  PlayerPrefsHandlerExtensions::InitializeCurrentQualitySettings(settings.quality);
  PlayerPrefsHandlerExtensions::InitializeCurrentScriptQualitySettings(settings.scriptQuality);
  engine::Time::SetTargetFrameRate(settings.frameRateCap);
}

// Screens that start from the device's choice may run before any controller has stored it.
int HardCoreSystemSettingsController::DeviceQualityLevel() {
  // Has no effect when a level is already stored, so the value returned below can differ from the
  // band's default.
  PlayerPrefsHandlerExtensions::InitializeCurrentQualitySettings(
      SettingsFor(GetCurrentRamType()).quality);
  return PlayerPrefsHandlerExtensions::CurrentQualitySettings();
}

void HardCoreSystemSettingsController::SetResolutionToCustom(float resPercentage) {
  const float width = static_cast<float>(PlayerPrefsHandlerExtensions::ScreenWidth());
  const float height = static_cast<float>(PlayerPrefsHandlerExtensions::ScreenHeight());
  // Guards the division by the height below.
  if (height <= 0.0f) return;
  // A native 2000 x 1000 at 0.7 becomes 1400 x 700; the casts drop any fraction of a pixel.
  const float newHeight = height * resPercentage;
  const float newWidth = newHeight * (width / height);
  engine::Screen::SetResolution(static_cast<int>(newWidth), static_cast<int>(newHeight),
                                engine::Screen::fullScreen());
}

void HardCoreSystemSettingsController::SetResolutionWRT_Height(int height) {
  const float nativeWidth = static_cast<float>(PlayerPrefsHandlerExtensions::ScreenWidth());
  const float nativeHeight = static_cast<float>(PlayerPrefsHandlerExtensions::ScreenHeight());
  if (nativeHeight <= 0.0f) return;
  // A native 2000 x 1000 at height 720 gives a width of 1440.
  const float newWidth = (nativeWidth / nativeHeight) * static_cast<float>(height);
  engine::Screen::SetResolution(static_cast<int>(newWidth), height, engine::Screen::fullScreen());
}

void HardCoreSystemSettingsController::Awake() {
  SingletonAwake();
  if (doRunOnStart) InitializeMobileSettings();
}

void HardCoreSystemSettingsController::Start() {
  if (!doRunOnStart) return;
  // Bands from _6GB up keep the resolution they have.
  switch (GetCurrentRamType()) {
    case RamType::_2GB:
      SetResolutionToCustom(0.7f);
      break;
    case RamType::_3GB:
    case RamType::_4GB:
      SetResolutionWRT_Height(720);
      break;
    default:
      break;
  }
  // Applies the stored level, not the band's, so a level changed since the first launch is kept.
  engine::QualitySettings::SetQualityLevel(PlayerPrefsHandlerExtensions::CurrentQualitySettings());
}

}  // namespace trailhead::foundation
