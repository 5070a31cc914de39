/*
 * Checks the mission's rules as plain functions on numbers and text, with no engine or scene:
 * timer text, the count-up animation, which level is unlocked or comes next, play time and
 * splitting text into characters. Most tests run a table of inputs and expected results and print
 * the input on failure. `PlayTimeCounter` is the one type here that keeps state between calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mission/mission_rules.h"

namespace trailhead::mission {
namespace {
using namespace MissionRules;

TEST(MissionRules, TimerShowsMinutesColonTwoDigitSeconds) {
  // Minutes are not padded and seconds are: 125 is 2 * 60 + 5.
  const std::pair<int, const char*> cases[] = {
      {125, "2 : 05"}, {90, "1 : 30"}, {1, "0 : 01"}, {0, "0 : 00"}, {600, "10 : 00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatTimer(seconds), text) << seconds;
}

TEST(MissionRules, CountUpRunsFiftyStepsFromFiftyOnAndOneByOneBelow) {
  const struct {
    int value, step, steps;
  } cases[] = {{500, 10, 50}, {175, 3, 50}, {50, 1, 50}, {30, 1, 30}, {0, 1, 0}};
  // The step is the value divided by 50, rounded down, but at least 1. For 175 that is 3, and 50
  // steps of 3 make 150, so the steps alone can fall short of the value.
  for (const auto& c : cases) {
    const CountUp up = CountUpFor(c.value);
    EXPECT_EQ(up.step, c.step) << c.value;
    EXPECT_EQ(up.steps, c.steps) << c.value;
  }
}

TEST(MissionRules, CompletionMovesTheFrontierUpToTen) {
  // Finishing the frontier level itself moves it on by one; replaying a lower level leaves it, and
  // it stops at 10.
  const struct {
    int unlocked, level, after;
  } cases[] = {{3, 3, 4}, {3, 1, 3}, {0, 0, 1}, {9, 9, 10}, {10, 10, 10}, {10, 12, 10}};
  for (const auto& c : cases)
    EXPECT_EQ(ProgressAfterCompletion(c.unlocked, c.level), c.after)
        << c.unlocked << "/" << c.level;
}

TEST(MissionRules, SkipMovesTheFrontierUpToNineteen) {
  EXPECT_EQ(ProgressAfterSkip(2, 2), 3);
  EXPECT_EQ(ProgressAfterSkip(12, 12), 13);
  EXPECT_EQ(ProgressAfterSkip(18, 18), 19);
  EXPECT_EQ(ProgressAfterSkip(19, 19), 19);
  EXPECT_EQ(ProgressAfterSkip(5, 1), 5);
}

TEST(MissionRules, NextGoesOnOnlyToAnUnlockedLevelOfTheSameMode) {
  // The next level must be below `count` and no higher than `unlocked`; otherwise the result is
  // -1. Levels count from 0, so level 2 of 3 is the last, however much is unlocked.
  const struct {
    int level, count, unlocked, next;
  } cases[] = {
      {0, 3, 1, 1},   // just unlocked by this completion
      {1, 3, 3, 2},   // replaying below the frontier
      {2, 3, 3, -1},  // last level of the mode
      {0, 3, 0, -1},  // completion did not unlock it
      {4, 5, 10, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextLevelOrMenu(c.level, c.count, c.unlocked), c.next) << c.level;
}

TEST(MissionRules, SkipIsNotOfferedOnTheLastLevel) {
  EXPECT_TRUE(CanSkipLevel(0, 3));
  EXPECT_TRUE(CanSkipLevel(1, 3));
  EXPECT_FALSE(CanSkipLevel(2, 3));
}

TEST(MissionRules, ModeNamesForAnalytics) {
  EXPECT_EQ(ModeName(0), "Jungle");
  EXPECT_EQ(ModeName(1), "Desert");
  EXPECT_EQ(ModeName(2), "Snow");
  // Modes outside 0 to 2 give an empty name on either side.
  EXPECT_EQ(ModeName(3), "");
  EXPECT_EQ(ModeName(-1), "");
}

TEST(MissionRules, PlayTimeIsCountedOncePerSecond) {
  PlayTimeCounter counter;
  EXPECT_EQ(counter.TakeUncounted(50), 0) << "a mission that never started adds nothing";
  counter.Start(10);
  // Each call moves the mark to the time it was given: 10 to 110 yields 100, then 110 to 130
  // yields 20.
  EXPECT_EQ(counter.TakeUncounted(110), 100) << "completed 100 s after the start";
  EXPECT_EQ(counter.TakeUncounted(130), 20) << "left 20 s later: only the new 20";
  EXPECT_EQ(counter.TakeUncounted(130), 0);
}

// The typewriter's steps: whole characters, and a broken byte on its own rather than swallowing
// the bytes after it.
TEST(MissionRules, TextSplitsIntoWholeUtf8Characters) {
  using Pieces = std::vector<std::string>;
  // Joined together, the pieces always give back the text. A sequence that is well formed in
  // length can still be invalid: E0 must be followed by A0 or more, ED by at most 9F and F4 by at
  // most 8F, and otherwise each byte stands alone. The split literal in the three-byte case keeps
  // `b` from being read as part of the hex escape.
  const struct {
    const char* what;
    std::string text;
    Pieces pieces;
  } cases[] = {
      {"empty", "", {}},
      {"ASCII", "Go!", {"G", "o", "!"}},
      {"two bytes", "Ü1", {"\xC3\x9C", "1"}},
      {"three bytes",
       "a\xE2\x80\x93"
       "b",
       {"a", "\xE2\x80\x93", "b"}},
      {"four bytes", "\xF0\x9F\x9A\x99!", {"\xF0\x9F\x9A\x99", "!"}},
      {"cut short at the end", "a\xE2\x80", {"a", "\xE2", "\x80"}},
      {"stray continuation byte", "\x80x", {"\x80", "x"}},
      {"lead byte without continuation", "\xC3(", {"\xC3", "("}},
      {"overlong form", "\xC0\xAF", {"\xC0", "\xAF"}},
      {"overlong three bytes", "\xE0\x80\xAF", {"\xE0", "\x80", "\xAF"}},
      {"surrogate", "\xED\xA0\x80", {"\xED", "\xA0", "\x80"}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {"\xF4", "\x90", "\x80", "\x80"}},
      {"highest code point", "\xF4\x8F\xBF\xBF", {"\xF4\x8F\xBF\xBF"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8Characters(c.text), c.pieces) << c.what;
}

}  // namespace
}  // namespace trailhead::mission
