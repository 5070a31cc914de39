#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/font_library.h"

namespace trailhead::ui {

/// How to lay out a string. Sizes are in the caller's units (canvas units for UI text).
struct TextSettings {
  float fontSize = 36.0f;  // em size
  float lineSpacing = 1.0f;
  float wrapWidth = 0.0f;  // 0 or less: break only at new lines
  FontStyle style = FontStyle::Normal;
  bool richText = true;
};

/// One glyph of laid-out text. `x` is the pen position from its line's start.
struct PlacedGlyph {
  char32_t codepoint = 0;
  FontStyle style = FontStyle::Normal;
  float x = 0.0f;
  float advance = 0.0f;
  int line = 0;
  bool hasColor = false;  // from a colour tag; otherwise the text's colour
  glm::vec4 color{1.0f};
};

struct TextLine {
  std::uint32_t first = 0;  // into TextBlock::glyphs
  std::uint32_t count = 0;
  float width = 0.0f;  // without trailing spaces
};

/// Text broken into lines and placed, before alignment. Y runs down from the block's top.
struct TextBlock {
  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;
  float fontSize = 0.0f;
  float width = 0.0f;   // of the widest line
  float height = 0.0f;  // top of the first line to the bottom of the last
  float ascent = 0.0f;
  float lineHeight = 0.0f;

  /// Distance from the block's top down to a line's baseline.
  float Baseline(int line) const { return ascent + static_cast<float>(line) * lineHeight; }
  /// A line's characters as UTF-8 (trailing spaces at a wrap are not part of it).
  std::string LineText(int line) const;
};

/// Decodes (UTF-8), styles (rich-text tags when `richText`), breaks and places text.
/// Words wrap at spaces; a word longer than the width breaks between characters. Code
/// points the font lacks show as U+FFFD. Main thread (the font caches).
TextBlock LayoutText(FontLibrary& fonts, std::string_view text, const TextSettings& settings);

/// The largest whole font size, from `settings.fontSize` down to `minFontSize`, at which the
/// text fits `area` (wrapped at its width when `wrap`); `minFontSize` when none does.
float FitFontSize(FontLibrary& fonts, std::string_view text, TextSettings settings, glm::vec2 area,
                  bool wrap, float minFontSize);

}  // namespace trailhead::ui
