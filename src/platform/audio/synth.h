#pragma once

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
    bool loops = false;  // made to play with AudioSource::SetLoop(true)
  };

  /// Every recipe, effects first, then loops.
  static const std::vector<Recipe>& Catalog();
  /// The recipe names, in catalog order.
  static std::vector<std::string> RecipeNames();
  static bool HasRecipe(std::string_view name);
  /// Renders one recipe into a new clip named after it (from about 1 ms for a click up to
  /// about 60 ms for a music loop); nullptr, logged, for an unknown name.
  static std::shared_ptr<const AudioClip> Render(std::string_view recipeName);
};

}  // namespace trailhead::audio
