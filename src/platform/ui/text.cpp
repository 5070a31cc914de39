/*
 * Lays out a label and draws it as glyph quads. Draw takes its colour and rect from the context,
 * gets the block from Layout, which reuses the cached one while its inputs are unchanged, and then
 * places each line by the alignment. Glyph positions are in local units with y up, and are turned
 * into window pixels just before the quad is added.
 */
#include "platform/ui/text.h"

#include <cmath>

#include "platform/ui/draw_context.h"
#include "platform/ui/font_atlas.h"

namespace trailhead::ui {
namespace {

// How close to one atlas pixel per window pixel counts as drawing at the baked size, where
// snapping glyphs to whole pixels keeps them sharp.
constexpr float SnapTolerance = 0.05f;

glm::vec4 Desaturate(glm::vec4 color, float amount) {
  if (amount <= 0.0f) return color;
  // Weighted brightness, so pure red turns into a grey of 0.299. Alpha is kept.
  const float grey = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
  return {glm::mix(glm::vec3(color), glm::vec3(grey), amount), color.a};
}

}  // namespace

// A new field that affects layout must be added to the key, compared here and filled in by Layout.
// Alignment and tint are left out because they are applied when drawing. The string is compared
// last, after the cheap tests.
bool Text::CacheMatches(glm::vec2 size) const {
  const Key& key = cache_.key;
  return cache_.valid && key.size == size && key.fontSize == fontSize &&
         key.fontStyle == fontStyle && key.wrap == wrap && key.bestFit == bestFit &&
         key.minFontSize == minFontSize && key.richText == richText &&
         key.lineSpacing == lineSpacing && key.text == text;
}

const TextBlock& Text::Layout(FontLibrary& fonts, glm::vec2 size) {
  if (CacheMatches(size)) return cache_.block;
  TextSettings settings;
  settings.fontSize = fontSize;
  settings.style = fontStyle;
  settings.richText = richText;
  settings.lineSpacing = lineSpacing;
  settings.wrapWidth = wrap ? size.x : 0.0f;
  // The fitted size goes into the block, while the key keeps the requested size; otherwise a
  // shrunken label would miss the cache each time.
  if (bestFit) settings.fontSize = FitFontSize(fonts, text, settings, size, wrap, minFontSize);
  cache_.block = LayoutText(fonts, text, settings);
  cache_.key = {text, fontSize, fontStyle, wrap, bestFit, minFontSize, richText, lineSpacing, size};
  cache_.valid = true;
  return cache_.block;
}

glm::vec2 Text::PreferredSize(FontLibrary& fonts) {
  TextSettings settings;
  settings.fontSize = fontSize;
  settings.style = fontStyle;
  settings.richText = richText;
  settings.lineSpacing = lineSpacing;
  // Leaves the cache alone, so a block returned by Layout stays valid. Best fit is ignored: this
  // measures at the full font size.
  const TextBlock block = LayoutText(fonts, text, settings);
  return {block.width, block.height};
}

void Text::Draw(DrawContext& context) {
  const glm::vec4 base = context.FinalColor(*this);
  if (base.a <= 0.0f || text.empty()) return;
  const Rect rect = context.localRect();
  const TextBlock& block = Layout(context.fonts(), rect.size());
  if (block.lines.empty()) return;

  const glm::vec2 perUnit = context.pixelsPerUnit();
  // The em in window pixels: size 36 at 1.5 pixels per unit asks for an atlas near 54.
  const float screenEm = block.fontSize * perUnit.y;
  const FontAtlas* atlases[2] = {nullptr, nullptr};
  const glm::vec2 align = AnchorFractions(alignment);
  // Free space above the text is taken off the upper edge. A 40 high block in a 100 high rect
  // starts 30 down when centred; a block that is too tall spills over both edges equally.
  const float top = rect.y + rect.height - (rect.height - block.height) * align.y;
  for (std::size_t l = 0; l < block.lines.size(); ++l) {
    const TextLine& line = block.lines[l];
    const float left = rect.x + (rect.width - line.width) * align.x;
    const float baseline = top - block.Baseline(static_cast<int>(l));
    for (std::uint32_t i = line.first; i < line.first + line.count; ++i) {
      const PlacedGlyph& glyph = block.glyphs[i];
      const int styleIndex = glyph.style == FontStyle::Bold ? 1 : 0;
      if (atlases[styleIndex] == nullptr)
        atlases[styleIndex] = context.fonts().Atlas(glyph.style, screenEm);
      const FontAtlas* atlas = atlases[styleIndex];
      if (atlas == nullptr) return;
      const BakedGlyph* baked = atlas->Find(glyph.codepoint);
      // Glyphs with an empty box, such as spaces, need no quad.
      if (baked == nullptr || baked->boxMax.x <= baked->boxMin.x) continue;
      const float unitsPerTexel = block.fontSize / static_cast<float>(atlas->pixelSize());
      const float penX = left + glyph.x;
      const glm::vec2 lo(penX + baked->boxMin.x * unitsPerTexel,
                         baseline - baked->boxMax.y * unitsPerTexel);
      const glm::vec2 hi(penX + baked->boxMax.x * unitsPerTexel,
                         baseline - baked->boxMin.y * unitsPerTexel);
      Rect pixels = context.LocalToWindow(Rect::FromMinMax(lo, hi));
      // The product is window pixels per atlas pixel. Size 36 from a 54 pixel atlas at 1.5 pixels
      // per unit gives 1 and snaps; from a 48 pixel atlas it gives 1.125 and does not.
      if (std::abs(unitsPerTexel * perUnit.y - 1.0f) < SnapTolerance) {
        pixels.x = std::round(pixels.x);
        pixels.y = std::round(pixels.y);
      }
      glm::vec4 shade = base;
      if (glyph.hasColor) {
        // A tagged colour replaces the label's own, so tint and desaturation are applied to it
        // here. Its alpha is multiplied by the label's, which lets tagged words fade with the
        // rest.
        shade = Desaturate(glyph.color * glm::vec4(glm::vec3(tint), 1.0f), desaturation);
        shade.a = glyph.color.a * base.a;
      }
      context.AddGlyphQuad(*atlas, pixels, baked->uvMin, baked->uvMax, shade);
    }
  }
}

}  // namespace trailhead::ui
