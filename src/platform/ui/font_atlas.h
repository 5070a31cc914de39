#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/ui_draw_list.h"

struct stbtt_fontinfo;

namespace trailhead::ui {

/// One TrueType font file: vertical metrics, advances and kerning, in em units (multiply by
/// the font size). Lookups are cached. Main thread only (the caches are not locked).
class FontFace {
 public:
  /// Reads and parses the file; nullptr (logged) when it is missing or not a font.
  static std::unique_ptr<FontFace> Load(const std::string& path);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  /// Above the baseline, em units (positive).
  float ascent() const { return ascent_; }
  /// Below the baseline, em units (negative).
  float descent() const { return descent_; }
  float lineGap() const { return lineGap_; }
  /// Baseline to baseline at font size 1, line spacing 1.
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }

  /// The glyph for a code point; 0 when the font has none.
  int GlyphIndex(char32_t codepoint) const;
  bool HasGlyph(char32_t codepoint) const { return GlyphIndex(codepoint) != 0; }
  /// Horizontal advance of a glyph, em units.
  float Advance(int glyph) const;
  /// Extra advance between two glyphs (usually negative), em units.
  float Kerning(int left, int right) const;

  const stbtt_fontinfo& info() const { return *info_; }
  const std::vector<unsigned char>& data() const { return data_; }
  const std::string& path() const { return path_; }

 private:
  FontFace() = default;

  std::string path_;
  std::vector<unsigned char> data_;
  std::unique_ptr<stbtt_fontinfo> info_;
  float emScale_ = 1.0f;  // em units per font unit
  float ascent_ = 0.8f;
  float descent_ = -0.2f;
  float lineGap_ = 0.0f;
  mutable std::array<int, 256> latinGlyphs_{};
  mutable std::unordered_map<char32_t, int> otherGlyphs_;
  mutable std::unordered_map<int, float> advances_;
  mutable std::unordered_map<std::uint64_t, float> kerning_;
};

/// A glyph in an atlas: its texture rect and its box around the pen (on the baseline),
/// in pixels of the atlas's size, y down.
struct BakedGlyph {
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{0.0f};
  glm::vec2 boxMin{0.0f};
  glm::vec2 boxMax{0.0f};
};

/// A face rendered at one pixel size (em size) into a UI texture: white pixels whose alpha
/// is the glyph coverage, with a small opaque white block for untextured quads. Holds
/// printable ASCII, Latin-1 and the symbols games use (• × ✓ ★ → € …). Main thread only.
class FontAtlas {
 public:
  /// Bakes `face` at `pixelSize` (em pixels, 4 to 256); nullptr (logged) on failure.
  static std::unique_ptr<FontAtlas> Bake(const FontFace& face, int pixelSize);
  /// The code points every atlas holds, beyond ASCII and Latin-1.
  static const std::vector<char32_t>& ExtraCodepoints();

  int pixelSize() const { return pixelSize_; }
  const std::shared_ptr<const render::UiTexture>& texture() const { return texture_; }
  /// A texture coordinate inside the opaque white block.
  glm::vec2 whiteUv() const { return whiteUv_; }
  /// nullptr when the atlas lacks the code point.
  const BakedGlyph* Find(char32_t codepoint) const;
  int glyphCount() const { return static_cast<int>(glyphs_.size()); }

 private:
  FontAtlas() = default;

  int pixelSize_ = 0;
  std::shared_ptr<const render::UiTexture> texture_;
  glm::vec2 whiteUv_{0.0f};
  std::unordered_map<char32_t, BakedGlyph> glyphs_;
  std::array<const BakedGlyph*, 256> latin_{};  // into glyphs_, for the common case
};

}  // namespace trailhead::ui
