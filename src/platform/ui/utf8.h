#pragma once

#include <string>
#include <string_view>

namespace trailhead::ui {

/// The replacement character that stands in for malformed UTF-8.
inline constexpr char32_t ReplacementCharacter = 0xFFFD;

/// Decodes UTF-8; every malformed or overlong sequence becomes one U+FFFD. Any thread.
std::u32string DecodeUtf8(std::string_view text);
/// Appends one code point as UTF-8 (invalid ones as U+FFFD). Any thread.
void AppendUtf8(std::string& out, char32_t codepoint);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace trailhead::ui
