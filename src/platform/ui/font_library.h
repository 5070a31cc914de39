#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/font_atlas.h"

namespace trailhead::ui {

enum class FontStyle { Normal, Bold };

/// The game's one font (DejaVu Sans, and its bold cut when installed), loaded on first use,
/// with atlases baked on first use at a few pixel sizes. Text picks the atlas nearest to its
/// size on screen, so it stays crisp at every window scale. Owned by the UI system (one per
/// engine); tests may make their own. Main thread only.
class FontLibrary {
 public:
  /// The em sizes atlases are baked at, pixels.
  static constexpr std::array<int, 9> BakeSizes{12, 16, 20, 24, 32, 40, 48, 64, 96};

  /// The system's DejaVu Sans files.
  FontLibrary();
  /// Other files; an empty or missing bold path falls back to the regular face.
  FontLibrary(std::string regularPath, std::string boldPath);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// The face for a style (bold falls back to regular); nullptr when no font could be read
  /// (logged once).
  const FontFace* face(FontStyle style);
  /// The atlas of that style baked nearest to `screenPixels` (em size on screen); nullptr
  /// without a font. Bakes on first use (a few milliseconds).
  const FontAtlas* Atlas(FontStyle style, float screenPixels);
  /// The bake size nearest to an on-screen size, by ratio.
  static int NearestBakeSize(float screenPixels);
  /// How many atlases have been baked so far.
  int atlasCount() const { return static_cast<int>(atlases_.size()); }

 private:
  struct Slot {
    std::string path;
    std::unique_ptr<FontFace> face;
    bool tried = false;
  };
  Slot& SlotFor(FontStyle style);

  std::array<Slot, 2> slots_;
  std::map<std::pair<int, int>, std::unique_ptr<FontAtlas>> atlases_;
};

}  // namespace trailhead::ui
