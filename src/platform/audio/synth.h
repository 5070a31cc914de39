#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace trailhead::audio {

/// The game's sounds, synthesized from recipes in code so that no binary assets exist.
/// Effect names follow the sound manager's clip fields ("buttonClickClip", "chekpoint",
/// ...); loops are the engine hum, the ambiences of the three modes and the two music
/// pieces. Rendering is deterministic. Any thread (pure functions).
class Synth {
 public:
  struct Recipe {
    std::string name;
    std::string purpose;
    bool loops = false;    // made to play with AudioSource::SetLoop(true)
    double seconds = 0.0;  // the clip's length
    int channels = 1;      // 1 mono, 2 stereo
    /// The clip's length in sample frames, as the recipe renders it.
    int frames() const {
      return std::max(1, static_cast<int>(std::lround(seconds * AudioClip::SampleRate)));
    }
  };

  /// Every recipe, effects first, then loops.
  static const std::vector<Recipe>& Catalog();
  /// The recipe names, in catalog order.
  static std::vector<std::string> RecipeNames();
  static bool HasRecipe(std::string_view name);
  /// The recipe of that name, or nullptr.
  static const Recipe* Find(std::string_view name);
  /// Renders one recipe into a new clip named after it (from about 1 ms for a click up to
  /// about 60 ms for a music loop); nullptr, logged, for an unknown name.
  static std::shared_ptr<const AudioClip> Render(std::string_view recipeName);
  /// A silent clip of the recipe's name, length and channels, made without synthesis (for
  /// outputs nobody hears); nullptr, logged, for an unknown name.
  static std::shared_ptr<const AudioClip> Silent(std::string_view recipeName);
  /// A hash of everything the recipe feeds the builder (lengths, seeds, every tone, noise and
  /// their parameters, the peak) and of the builder's own version, found by walking the
  /// recipe without making any sound: a changed recipe has another fingerprint. 0 for an
  /// unknown name.
  static std::uint64_t Fingerprint(std::string_view recipeName);
};

}  // namespace trailhead::audio
