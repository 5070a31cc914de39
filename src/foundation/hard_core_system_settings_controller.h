#pragma once

#include "foundation/singleton.h"

namespace trailhead::foundation {

/// Device memory bands, by the stored graphics memory figure.
enum class RamType { _2GB = 0, _3GB = 1, _4GB = 2, _6GB = 3, _8GB = 4, _12GB = 5 };

/// Classifies the device on the first launch and applies its graphics defaults, frame-rate
/// cap and rendering resolution at every launch.
class HardCoreSystemSettingsController : public Singleton<HardCoreSystemSettingsController> {
 public:
  /// Authored: when false the component does nothing.
  bool doRunOnStart = true;

  static RamType GetCurrentRamType();
  /// Writes the band's three defaults where absent and sets the band's frame-rate cap.
  static void InitializeMobileSettings();
  /// The engine quality level chosen for this device: the stored one, settled from the band
  /// first where no launch has stored it yet.
  static int DeviceQualityLevel();
  /// Renders at `resPercentage` of the native height, native aspect ratio.
  static void SetResolutionToCustom(float resPercentage);
  /// Renders at `height` pixels high, native aspect ratio.
  static void SetResolutionWRT_Height(int height);

  /// The defaults of one band.
  struct BandSettings {
    int postProcessing;
    int quality;
    int scriptQuality;
    int frameRateCap;
  };
  static BandSettings SettingsFor(RamType band);

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace trailhead::foundation
