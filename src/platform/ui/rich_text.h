#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace trailhead::ui {

/// A stretch of text with one style. `color` unset: the text's own colour.
struct TextRun {
  std::string text;
  std::optional<glm::vec4> color;
  bool bold = false;

  friend bool operator==(const TextRun&, const TextRun&) = default;
};

/// Splits rich text into styled runs. Understood tags: `<color=red>`, `<color="red">`,
/// `<color=#ff8800>`, `<color=#ff8800cc>` (also #rgb and #rgba) closed by `</color>`;
/// `<b>…</b>` (bold); `<i>…</i>` and `<size=N>…</size>` are accepted and dropped. Tags nest.
/// A tag that is malformed, unknown or has no partner is kept as plain text. Any thread.
std::vector<TextRun> ParseRichText(std::string_view text);

/// A colour name (red, orange, gold, grey…, case-insensitive) or #rgb, #rgba, #rrggbb,
/// #rrggbbaa; nullopt when it is neither. Any thread.
std::optional<glm::vec4> ParseColor(std::string_view value);

}  // namespace trailhead::ui
