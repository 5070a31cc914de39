/*
 * Works out the mission's timer text, count-up steps, level progress and character splitting from
 * plain values, with no engine calls. The free functions depend on their arguments alone, while
 * the play-time counter carries a mark from one call to the next.
 */
#include "mission/mission_rules.h"

#include <algorithm>
#include <cstdio>

namespace trailhead::mission::MissionRules {

std::string FormatTimer(int timeLeft) {
  char seconds[16];
  std::snprintf(seconds, sizeof seconds, "%02d", timeLeft % 60);
  return std::to_string(timeLeft / 60) + " : " + seconds;
}

CountUp CountUpFor(int value) {
  // Integer division drops the remainder: 120 gives 50 steps of 2, which reach 100, and the exact
  // value closes the gap.
  if (value >= 50) return {value / 50, 50};
  return {1, std::max(0, value)};
}

int ProgressAfterCompletion(int unlocked, int currentLevel) {
  // Replaying a level below the frontier changes nothing: with 5 unlocked, level 3 leaves 5 and
  // level 5 gives 6.
  return unlocked <= 9 && currentLevel >= unlocked ? unlocked + 1 : unlocked;
}

int ProgressAfterSkip(int unlocked, int currentLevel) {
  return unlocked <= 18 && currentLevel >= unlocked ? unlocked + 1 : unlocked;
}

int NextLevelOrMenu(int currentLevel, int levelCount, int unlocked) {
  const int next = currentLevel + 1;
  return next < levelCount && next <= unlocked ? next : -1;
}

bool CanSkipLevel(int currentLevel, int levelCount) { return currentLevel + 1 < levelCount; }

std::string ModeName(int mode) {
  switch (mode) {
    case 0:
      return "Jungle";
    case 1:
      return "Desert";
    case 2:
      return "Snow";
    default:
      return "";
  }
}

namespace {

unsigned char ByteAt(std::string_view text, std::size_t at) {
  // Past the end this yields 0, which no continuation range accepts, so a character cut short by
  // the end of the text gets length 1.
  return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// Bytes of the well-formed character starting at `at` (the Unicode standard's table of
// well-formed byte sequences), or 1 for a byte that starts none.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  const unsigned char lead = ByteAt(text, at);
  const unsigned char second = ByteAt(text, at + 1);
  auto tail = [&](std::size_t count) {
    for (std::size_t i = 2; i < count; ++i)
      if (!InRange(ByteAt(text, at + i), 0x80, 0xBF)) return false;
    return true;
  };
  if (lead < 0x80) return 1;
  if (InRange(lead, 0xC2, 0xDF)) return InRange(second, 0x80, 0xBF) ? 2 : 1;
  if (InRange(lead, 0xE0, 0xEF)) {
    // The narrowed second-byte ranges refuse overlong forms after E0 and surrogates after ED.
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return InRange(second, low, high) && tail(3) ? 3 : 1;
  }
  if (InRange(lead, 0xF0, 0xF4)) {
    // F0 refuses overlong forms, F4 anything above U+10FFFF.
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return InRange(second, low, high) && tail(4) ? 4 : 1;
  }
  return 1;
}

}  // namespace

std::vector<std::string> Utf8Characters(std::string_view text) {
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < text.size();) {
    // The length is at least 1, so the loop always ends.
    const std::size_t length = CharacterLength(text, at);
    pieces.emplace_back(text.substr(at, length));
    at += length;
  }
  return pieces;
}

void PlayTimeCounter::Start(int startSecond) {
  started_ = true;
  countedUpTo_ = startSecond;
}

int PlayTimeCounter::TakeUncounted(int nowSecond) {
  // After Start(10), a call at 13 returns 3 and a second call at 13 returns 0.
  if (!started_ || nowSecond <= countedUpTo_) return 0;
  const int uncounted = nowSecond - countedUpTo_;
  countedUpTo_ = nowSecond;
  return uncounted;
}

}  // namespace trailhead::mission::MissionRules
