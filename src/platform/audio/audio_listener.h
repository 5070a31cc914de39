#pragma once

namespace trailhead::audio {

/// The master volume of everything the game plays (the settings screen's volume). Main
/// thread only.
class AudioListener {
 public:
  /// 0..1; 1 until set.
  static float volume();
  /// Clamped to 0..1; applies at once to the running engine's audio system. Without one the
  /// value is kept here and read back, and a system made later starts at 1 all the same.
  static void SetVolume(float volume);
};

}  // namespace trailhead::audio
