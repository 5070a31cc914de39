#pragma once

#include <string>

#include "platform/ui/font_library.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_anchor.h"
#include "platform/ui/text_layout.h"

namespace trailhead::ui {

/// A label: a string in the game's font, aligned in its rect, wrapped at its width, with
/// optional rich-text colour and bold tags and an optional best-fit shrink. Font sizes are
/// canvas units (the em size at the 1920 × 1080 reference). Unlike images, text does not
/// take the pointer unless asked (`raycastTarget`), so labels never swallow clicks.
/// Main thread only.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 36.0f;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Breaks lines at the rect's width; off: lines run past it.
  bool wrap = true;
  /// Shrinks the font (down to `minFontSize`) until the text fits the rect.
  bool bestFit = false;
  float minFontSize = 10.0f;
  bool richText = true;
  float lineSpacing = 1.0f;

  /// Lays the text out for a rect of `size` local units, as it would be drawn (best fit
  /// applied). Cached while nothing changes.
  const TextBlock& Layout(FontLibrary& fonts, glm::vec2 size);
  /// The font size of the last layout (below `fontSize` when best fit shrank it).
  float usedFontSize() const { return cache_.block.fontSize; }
  /// The width and height the text needs without wrapping, local units.
  glm::vec2 PreferredSize(FontLibrary& fonts);
  /// Adds one quad per visible glyph, from the atlas nearest its on-screen size.
  void Draw(DrawContext& context) override;

 private:
  struct Key {
    std::string text;
    float fontSize = 0.0f;
    FontStyle fontStyle = FontStyle::Normal;
    bool wrap = false;
    bool bestFit = false;
    float minFontSize = 0.0f;
    bool richText = false;
    float lineSpacing = 0.0f;
    glm::vec2 size{-1.0f};
  };
  struct Cache {
    Key key;
    TextBlock block;
    bool valid = false;
  };
  bool CacheMatches(glm::vec2 size) const;

  Cache cache_;
};

}  // namespace trailhead::ui
