/*
 * Turns a string into positioned glyphs grouped in lines. Style decodes the text into a flat list
 * of characters with face, colour and advance, BreakLines cuts that list into ranges, and
 * LayoutText walks the ranges to place glyphs and measure the block. FitFontSize repeats the whole
 * process at different sizes to find one that fits. Glyph positions start from zero on each line,
 * so alignment is left to the caller.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rich_text.h"
#include "platform/ui/utf8.h"

namespace trailhead::ui {
namespace {

struct StyledChar {
  char32_t codepoint;
  FontStyle style;
  bool hasColor;
  glm::vec4 color;
  const FontFace* face;
  int glyph;
  float advance;  // without kerning, in the text's units
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Appends one entry per character kept. Carriage returns are dropped, so a CR LF pair makes one
// line break, and tabs count as single spaces. A newline stays in the list with no width, because
// BreakLines looks for it.
void AppendChars(std::vector<StyledChar>& out, FontLibrary& fonts, std::string_view utf8,
                 FontStyle style, bool hasColor, glm::vec4 color, float size) {
  const FontFace* face = fonts.face(style);
  if (face == nullptr) return;
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c == U'\r') continue;
    if (c == U'\t') c = U' ';
    if (c != U'\n' && !face->HasGlyph(c))
      c = face->HasGlyph(ReplacementCharacter) ? ReplacementCharacter : U'?';
    const int glyph = c == U'\n' ? 0 : face->GlyphIndex(c);
    const float advance = c == U'\n' ? 0.0f : face->Advance(glyph) * size;
    out.push_back({c, style, hasColor, color, face, glyph, advance});
  }
}

std::vector<StyledChar> Style(FontLibrary& fonts, std::string_view text,
                              const TextSettings& settings) {
  std::vector<StyledChar> chars;
  // A UTF-8 character takes at least one byte, so the byte count is room enough.
  chars.reserve(text.size());
  if (!settings.richText) {
    AppendChars(chars, fonts, text, settings.style, false, glm::vec4(1.0f), settings.fontSize);
    return chars;
  }
  for (const TextRun& run : ParseRichText(text)) {
    // A bold tag overrides the label's style; text outside one keeps it.
    const FontStyle style = run.bold ? FontStyle::Bold : settings.style;
    AppendChars(chars, fonts, run.text, style, run.color.has_value(),
                run.color.value_or(glm::vec4(1.0f)), settings.fontSize);
  }
  return chars;
}

// A half-open range of indices into the styled characters; an empty line has equal ends.
struct LineRange {
  std::size_t begin;
  std::size_t end;
};

// Greedy breaking: words move to the next line when they pass the width; the spaces at a
// wrap belong to no line; a word wider than a whole line is split between characters.
std::vector<LineRange> BreakLines(const std::vector<StyledChar>& chars, float wrapWidth) {
  std::vector<LineRange> lines;
  const bool wrap = wrapWidth > 0.0f;
  std::size_t lineBegin = 0;
  // Where a wrapped line ends, which leaves out the spaces after its last word.
  std::size_t lastWordEnd = 0;
  float x = 0.0f;
  bool hasWord = false;
  std::size_t i = 0;
  while (i < chars.size()) {
    if (chars[i].codepoint == U'\n') {
      lines.push_back({lineBegin, i});
      lineBegin = i + 1;
      x = 0.0f;
      hasWord = false;
      ++i;
      continue;
    }
    // Spaces add width but never cause a break themselves; the next word decides.
    if (IsSpace(chars[i].codepoint)) {
      x += chars[i].advance;
      ++i;
      continue;
    }
    std::size_t end = i;
    float width = 0.0f;
    while (end < chars.size() && chars[end].codepoint != U'\n' && !IsSpace(chars[end].codepoint))
      width += chars[end++].advance;
    // At a width of 100, a 60 wide word, a 10 wide space and a 50 wide word reach 120, so the
    // second word starts a new line. Without the `hasWord` test, a wide first word would leave an
    // empty line before it.
    if (wrap && hasWord && x + width > wrapWidth) {
      lines.push_back({lineBegin, lastWordEnd});
      lineBegin = i;
      x = 0.0f;
    }
    if (wrap && width > wrapWidth) {
      for (std::size_t c = i; c < end; ++c) {
        // Testing `x` puts at least one character on each line, even when the width is narrower
        // than that character. With 10 wide characters and a width of 25, the pieces are two
        // characters long.
        if (x > 0.0f && x + chars[c].advance > wrapWidth) {
          lines.push_back({lineBegin, c});
          lineBegin = c;
          x = 0.0f;
        }
        x += chars[c].advance;
      }
    } else {
      x += width;
    }
    hasWord = true;
    lastWordEnd = end;
    i = end;
  }
  // Text ending in a newline gets a final empty line, while an empty string gets no lines.
  if (lineBegin < chars.size() || !lines.empty()) lines.push_back({lineBegin, chars.size()});
  return lines;
}

}  // namespace

std::string TextBlock::LineText(int line) const {
  std::string result;
  if (line < 0 || line >= static_cast<int>(lines.size())) return result;
  const TextLine& range = lines[static_cast<std::size_t>(line)];
  // Returns the characters as laid out, so substitutes for missing glyphs appear in place of the
  // originals.
  for (std::uint32_t i = 0; i < range.count; ++i)
    AppendUtf8(result, glyphs[range.first + i].codepoint);
  return result;
}

TextBlock LayoutText(FontLibrary& fonts, std::string_view text, const TextSettings& settings) {
  TextBlock block;
  block.fontSize = settings.fontSize;
  const FontFace* face = fonts.face(settings.style);
  if (face == nullptr) return block;
  // Ascent and line height come from the label's own style, even for lines with bold runs, so
  // baselines stay evenly spaced.
  block.ascent = face->ascent() * settings.fontSize;
  block.lineHeight = face->lineHeight() * settings.fontSize * settings.lineSpacing;

  const std::vector<StyledChar> chars = Style(fonts, text, settings);
  const std::vector<LineRange> ranges = BreakLines(chars, settings.wrapWidth);
  block.glyphs.reserve(chars.size());
  for (std::size_t l = 0; l < ranges.size(); ++l) {
    TextLine line;
    // An index into the block's glyphs, not the styled characters: newlines and the spaces dropped
    // at wraps have no glyph, so the two drift apart.
    line.first = static_cast<std::uint32_t>(block.glyphs.size());
    float x = 0.0f;
    const StyledChar* previous = nullptr;
    for (std::size_t i = ranges[l].begin; i < ranges[l].end; ++i) {
      const StyledChar& c = chars[i];
      // Glyph indices mean something just within their own face, so a change between normal and
      // bold gets no kerning.
      if (previous != nullptr && previous->face == c.face)
        x += c.face->Kerning(previous->glyph, c.glyph) * settings.fontSize;
      block.glyphs.push_back(
          {c.codepoint, c.style, x, c.advance, static_cast<int>(l), c.hasColor, c.color});
      x += c.advance;
      // Spaces at the end keep their glyphs but do not count in the width, so they do not push
      // centred or right-aligned text aside.
      if (!IsSpace(c.codepoint)) line.width = x;
      previous = &c;
    }
    line.count = static_cast<std::uint32_t>(block.glyphs.size()) - line.first;
    block.width = std::max(block.width, line.width);
    block.lines.push_back(line);
  }
  if (!block.lines.empty()) {
    // Line spacing affects the steps between lines, not the extent of a single one. With an ascent
    // of 0.8, a descent of -0.2, a line height of 1.2 and size 20, three lines take 2 × 24 + 20 =
    // 68.
    const float extent = (face->ascent() - face->descent()) * settings.fontSize;
    block.height = static_cast<float>(block.lines.size() - 1) * block.lineHeight + extent;
  }
  return block;
}

float FitFontSize(FontLibrary& fonts, std::string_view text, TextSettings settings, glm::vec2 area,
                  bool wrap, float minFontSize) {
  // Candidates are whole sizes, so 36.5 is tried as 36 even when the text would fit unshrunk.
  const float largest = std::floor(settings.fontSize);
  const float smallest = std::max(1.0f, std::min(std::floor(minFontSize), largest));
  auto fits = [&](float size) {
    settings.fontSize = size;
    settings.wrapWidth = wrap ? area.x : 0.0f;
    const TextBlock block = LayoutText(fonts, text, settings);
    return block.height <= area.y + 0.01f && block.width <= area.x + 0.01f;
  };
  if (fits(largest)) return largest;
  // Fitting only gets easier as the size shrinks, so halve the interval.
  float lo = smallest;
  float hi = largest;
  // The smallest size is the answer even when the text overflows at it.
  if (!fits(lo)) return lo;
  // From here `lo` fits and `hi` does not. Between 10 and 36 the first try is 23, and if that fits
  // the next is 29; the loop ends when the two are neighbours.
  while (hi - lo > 1.0f) {
    const float mid = std::floor((lo + hi) * 0.5f);
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

}  // namespace trailhead::ui
