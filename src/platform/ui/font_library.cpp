/*
 * Loads up to two font faces on demand and keeps the atlases baked from them. Atlas resolves the
 * style to a face, rounds the requested size to a bake size, and bakes only when that pair has no
 * atlas yet. The library owns the faces and atlases behind the raw pointers it returns, so they
 * must not be used after it is destroyed.
 */
#include "platform/ui/font_library.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/engine/log.h"

namespace trailhead::ui {
namespace {

constexpr const char* RegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* BoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

FontLibrary::FontLibrary() : FontLibrary(RegularPath, BoldPath) {}

FontLibrary::FontLibrary(std::string regularPath, std::string boldPath) {
  slots_[0].path = std::move(regularPath);
  slots_[1].path = std::move(boldPath);
}

FontLibrary::~FontLibrary() = default;

FontLibrary::Slot& FontLibrary::SlotFor(FontStyle style) {
  Slot& slot = slots_[style == FontStyle::Bold ? 1 : 0];
  if (!slot.tried) {
    // Set before loading, so a failed load is neither retried nor logged again.
    slot.tried = true;
    std::error_code error;
    const bool optional = style == FontStyle::Bold;
    // A missing bold cut is normal on some systems: bold text then uses the regular face.
    if (!optional || (!slot.path.empty() && std::filesystem::exists(slot.path, error)))
      slot.face = FontFace::Load(slot.path);
  }
  return slot;
}

const FontFace* FontLibrary::face(FontStyle style) {
  if (Slot& slot = SlotFor(style); slot.face != nullptr) return slot.face.get();
  // The recursion goes one level deep at most, as Normal has no further fallback.
  return style == FontStyle::Bold ? face(FontStyle::Normal) : nullptr;
}

int FontLibrary::NearestBakeSize(float screenPixels) {
  // Logarithms turn ratios into distances: 27.8 px picks 32 (ratio 1.151) over 24 (1.158),
  // although 24 is nearer by subtraction. The floor of 1 keeps zero and negative sizes out of the
  // logarithm.
  const float wanted = std::log(std::max(screenPixels, 1.0f));
  int best = BakeSizes.front();
  float bestDistance = std::numeric_limits<float>::max();
  for (int size : BakeSizes) {
    const float distance = std::abs(std::log(static_cast<float>(size)) - wanted);
    if (distance < bestDistance) {
      best = size;
      bestDistance = distance;
    }
  }
  return best;
}

const FontAtlas* FontLibrary::Atlas(FontStyle style, float screenPixels) {
  const FontFace* source = face(style);
  if (source == nullptr) return nullptr;
  // Bold falling back to regular shares the regular atlases.
  const int faceKey = source == slots_[1].face.get() ? 1 : 0;
  const int size = NearestBakeSize(screenPixels);
  auto& slot = atlases_[{faceKey, size}];
  if (slot == nullptr) slot = FontAtlas::Bake(*source, size);
  return slot.get();
}

}  // namespace trailhead::ui
