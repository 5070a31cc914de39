/*
 * Converts between UTF-8 bytes and UTF-32 code points, replacing what is invalid in either
 * direction with U+FFFD instead of failing. Decoding loops over DecodeOne, which moves the
 * position on by at least one byte per call, so the loop ends on any input.
 */
#include "platform/ui/utf8.h"

namespace trailhead::ui {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the sequence at `at`, advancing it; U+FFFD (one byte consumed) when malformed.
char32_t DecodeOne(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  int extra = 0;
  char32_t value = 0;
  // The lowest code point that needs this length, used to catch overlong forms: C0 80 decodes to
  // 0, below 0x80.
  char32_t smallest = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, smallest = 0x10000;
  } else {
    ++at;
    return ReplacementCharacter;
  }
  // The last byte of the sequence would lie past the end of the text.
  if (at + static_cast<std::size_t>(extra) >= text.size()) {
    ++at;
    return ReplacementCharacter;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
    if (!IsContinuation(byte)) {
      ++at;
      return ReplacementCharacter;
    }
    // E2 82 AC builds up as 0x2, 0x82, then 0x20AC.
    value = (value << 6) | (byte & 0x3F);
  }
  // Moved on before the range checks, so an overlong or surrogate sequence is consumed whole.
  at += static_cast<std::size_t>(extra) + 1;
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (value < smallest || value > 0x10FFFF || surrogate) return ReplacementCharacter;
  return value;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string result;
  // No code point takes less than one byte, so this is enough.
  result.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) result.push_back(DecodeOne(text, at));
  return result;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Replaced before the length is chosen, so an invalid value takes the three-byte branch.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = ReplacementCharacter;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char32_t cp : text) AppendUtf8(result, cp);
  return result;
}

}  // namespace trailhead::ui
