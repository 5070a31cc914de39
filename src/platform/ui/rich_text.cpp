/*
 * Turns text with inline tags into runs of uniform style, in three passes. `Tokenize` cuts the
 * input into text and tags, `Pair` matches closing tags to opening ones and turns the leftovers
 * back into text, and `ParseRichText` replays the tokens while tracking which tags are active.
 * Tokens hold views into the caller's text, which must stay alive during the parse; the runs own
 * copies. Markup that cannot be read is not an error: it appears as typed.
 */
#include "platform/ui/rich_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

namespace trailhead::ui {
namespace {

enum class TokenKind { Text, Open, Close };
enum class TagType { None, Color, Bold, Italic, Size };

// `raw` keeps the exact source slice, brackets included, so a tag turned back into text prints as
// written. `color` matters only for an opening colour tag, and `paired` is set by `Pair`.
struct Token {
  TokenKind kind = TokenKind::Text;
  TagType tag = TagType::None;
  std::string_view raw;
  glm::vec4 color{1.0f};
  bool paired = false;
};

struct NamedColor {
  std::string_view name;
  std::uint32_t rgb;
};

// The usual rich-text colour names, plus the game's own gold.
constexpr std::array<NamedColor, 25> NamedColors{{
    {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500},  {"purple", 0x800080},   {"red", 0xFF0000},       {"silver", 0xC0C0C0},
    {"teal", 0x008080},    {"white", 0xFFFFFF},    {"yellow", 0xFFFF00},    {"gold", 0xFFC83D},
    {"pink", 0xFFC0CB},
}};

std::string Lower(std::string_view text) {
  std::string result(text);
  // `std::tolower` is undefined for negative values other than EOF, which bytes beyond ASCII can
  // be where `char` is signed.
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts 3 or 4 digits (one per channel) or 6 or 8 (two per channel). Without alpha digits the
// channel keeps its initial 1, so the colour is opaque.
std::optional<glm::vec4> ParseHex(std::string_view digits) {
  const std::size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  const bool shortForm = n <= 4;
  std::array<float, 4> channels{1.0f, 1.0f, 1.0f, 1.0f};
  const std::size_t count = shortForm ? n : n / 2;
  for (std::size_t i = 0; i < count; ++i) {
    int value = 0;
    if (shortForm) {
      const int digit = HexDigit(digits[i]);
      if (digit < 0) return std::nullopt;
      // Multiplying by 17 repeats the digit: f gives 15 * 17 = 255, the same as ff.
      value = digit * 17;
    } else {
      const int high = HexDigit(digits[2 * i]);
      const int low = HexDigit(digits[2 * i + 1]);
      if (high < 0 || low < 0) return std::nullopt;
      value = high * 16 + low;
    }
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  return glm::vec4(channels[0], channels[1], channels[2], channels[3]);
}

// Strips one pair of matching quotes; the size check keeps a lone quote character from counting as
// both ends.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

bool AllDigits(std::string_view text) {
  // `all_of` is true for an empty range, so emptiness is ruled out separately.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the inside of `<…>`; a token of kind Text when it is no tag we know.
Token ReadTag(std::string_view raw, std::string_view inside) {
  Token token;
  token.raw = raw;
  // Lowering keeps the length, so offsets found in `lower` also fit `inside`, from which the
  // values are cut.
  const std::string lower = Lower(inside);
  const std::pair<std::string_view, TagType> simple[] = {{"b", TagType::Bold},
                                                         {"i", TagType::Italic}};
  for (const auto& [name, type] : simple) {
    if (lower == name) token = {TokenKind::Open, type, raw};
    if (lower.size() == name.size() + 1 && lower[0] == '/' && lower.substr(1) == name)
      token = {TokenKind::Close, type, raw};
  }
  if (lower == "/color") token = {TokenKind::Close, TagType::Color, raw};
  if (lower == "/size") token = {TokenKind::Close, TagType::Size, raw};
  if (lower.starts_with("color=")) {
    // A colour that does not parse leaves the token as text, so the whole tag is shown.
    if (auto color = ParseColor(Unquote(inside.substr(6)))) {
      token = {TokenKind::Open, TagType::Color, raw};
      token.color = *color;
    }
  }
  // The number is only checked, not kept. Size and italic tags disappear from the text when
  // paired, but `Append` gives them no effect on the style.
  if (lower.starts_with("size=") && AllDigits(Unquote(inside.substr(5))))
    token = {TokenKind::Open, TagType::Size, raw};
  return token;
}

std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('<', at);
    if (open == std::string_view::npos) {
      tokens.push_back({TokenKind::Text, TagType::None, text.substr(at)});
      break;
    }
    if (open > at) tokens.push_back({TokenKind::Text, TagType::None, text.substr(at, open - at)});
    const std::size_t close = text.find('>', open + 1);
    const std::size_t reopen = text.find('<', open + 1);
    // In "1 < 2 <b>x</b>" the first '<' meets another '<' before any '>', so it becomes text and
    // scanning resumes just after it. A missing `reopen` is `npos`, the largest value, so it never
    // counts as earlier.
    if (close == std::string_view::npos || reopen < close) {
      // No tag can start here: the '<' is a plain character.
      tokens.push_back({TokenKind::Text, TagType::None, text.substr(open, 1)});
      at = open + 1;
      continue;
    }
    const std::string_view raw = text.substr(open, close - open + 1);
    tokens.push_back(ReadTag(raw, text.substr(open + 1, close - open - 1)));
    at = close + 1;
  }
  return tokens;
}

// Pairs each closing tag with the nearest open tag of its type; the rest become text.
// Returns, for each paired closing tag, the index of its open tag.
std::vector<std::size_t> Pair(std::vector<Token>& tokens) {
  // The token count serves as "no partner", since no token has that index.
  std::vector<std::size_t> partners(tokens.size(), tokens.size());
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    Token& token = tokens[i];
    if (token.kind == TokenKind::Open) {
      open.push_back(i);
    } else if (token.kind == TokenKind::Close) {
      // Searches from the most recently opened tag, skipping other types, so tags that cross still
      // find their partners.
      auto match = std::find_if(open.rbegin(), open.rend(),
                                [&](std::size_t j) { return tokens[j].tag == token.tag; });
      if (match == open.rend()) continue;
      tokens[*match].paired = true;
      token.paired = true;
      partners[i] = *match;
      // A reverse iterator's `base()` points one element further on, so it takes `std::next` to
      // erase the match itself.
      open.erase(std::next(match).base());
    }
  }
  // Has to wait until all tokens are seen, because an opening tag's partner may come at any later
  // point.
  for (Token& token : tokens) {
    if (token.kind != TokenKind::Text && !token.paired) token.kind = TokenKind::Text;
  }
  return partners;
}

struct ActiveTag {
  TagType tag;
  glm::vec4 color;
};

// Rebuilds the style from every active tag, oldest first, so the innermost colour wins and the
// outer one returns once it closes. Text with the same style as the last run is joined to it:
// "a<b></b>c" gives the single run "ac".
void Append(std::vector<TextRun>& runs, std::string_view text,
            const std::vector<ActiveTag>& active) {
  if (text.empty()) return;
  TextRun style;
  for (const ActiveTag& tag : active) {
    if (tag.tag == TagType::Color) style.color = tag.color;
    if (tag.tag == TagType::Bold) style.bold = true;
  }
  if (!runs.empty() && runs.back().color == style.color && runs.back().bold == style.bold) {
    runs.back().text.append(text);
    return;
  }
  style.text = std::string(text);
  runs.push_back(std::move(style));
}

}  // namespace

// A leading '#' selects hex digits; anything else is looked up as a name in any letter case and is
// opaque. Orange, 0xFFA500, becomes 255/255, 165/255 and 0.
std::optional<glm::vec4> ParseColor(std::string_view value) {
  if (value.empty()) return std::nullopt;
  if (value.front() == '#') return ParseHex(value.substr(1));
  const std::string lower = Lower(value);
  for (const NamedColor& named : NamedColors) {
    if (named.name != lower) continue;
    return glm::vec4(static_cast<float>((named.rgb >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((named.rgb >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(named.rgb & 0xFF) / 255.0f, 1.0f);
  }
  return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text) {
  std::vector<Token> tokens = Tokenize(text);
  const std::vector<std::size_t> partners = Pair(tokens);
  std::vector<TextRun> runs;
  // Each open tag stays active until its own partner closes, even when tags cross.
  std::vector<ActiveTag> active;
  // Parallel to `active`: `owners[k]` is the token index that opened `active[k]`, so both lists
  // must change together. With "<b>a<color=red>b</b>c</color>", a is bold, b bold and red, and c
  // only red.
  std::vector<std::size_t> owners;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (token.kind == TokenKind::Text) {
      Append(runs, token.raw, active);
    } else if (token.kind == TokenKind::Open) {
      active.push_back({token.tag, token.color});
      owners.push_back(i);
    } else {
      // Always found: the closing tags left by `Pair` each have an earlier opening tag that no
      // other closing tag shares.
      const auto owner = std::find(owners.begin(), owners.end(), partners[i]);
      // `owner` supplies the position here, so it must be erased from its own list afterwards,
      // which invalidates it.
      active.erase(active.begin() + (owner - owners.begin()));
      owners.erase(owner);
    }
  }
  return runs;
}

}  // namespace trailhead::ui
