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
  if (value >= 50) return {value / 50, 50};
  return {1, std::max(0, value)};
}

int ProgressAfterCompletion(int unlocked, int currentLevel) {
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

void PlayTimeCounter::Start(int startSecond) {
  started_ = true;
  countedUpTo_ = startSecond;
}

int PlayTimeCounter::TakeUncounted(int nowSecond) {
  if (!started_ || nowSecond <= countedUpTo_) return 0;
  const int uncounted = nowSecond - countedUpTo_;
  countedUpTo_ = nowSecond;
  return uncounted;
}

}  // namespace trailhead::mission::MissionRules
