#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trailhead::mission {

/// The mission's arithmetic, kept apart from the controller so that each rule is tested alone.
namespace MissionRules {

/// The countdown display: minutes, " : ", seconds with at least two digits ("2 : 05").
std::string FormatTimer(int timeLeft);

/// How a count-up of `value` runs: `steps` additions of `step`, then the exact value.
struct CountUp {
  int step = 0;
  int steps = 0;
};
CountUp CountUpFor(int value);

/// Unlock progress after completing `currentLevel` with progress `unlocked`: the frontier
/// moves on by one, never above 10.
int ProgressAfterCompletion(int unlocked, int currentLevel);
/// Unlock progress after a skip-level reward: as completion, but up to 19.
int ProgressAfterSkip(int unlocked, int currentLevel);

/// Where `Next` goes: the next level of the same mode when it exists and is unlocked, else
/// the menu (-1).
int NextLevelOrMenu(int currentLevel, int levelCount, int unlocked);

/// Whether a skip-level offer makes sense: not on the mode's last level.
bool CanSkipLevel(int currentLevel, int levelCount);

/// The mode's name as analytics reports it ("Jungle", "Desert", "Snow"; other modes: "").
std::string ModeName(int mode);

/// UTF-8 text cut into whole characters (code points), the steps of the objective typewriter;
/// a byte that starts no well-formed character is a piece of its own.
std::vector<std::string> Utf8Characters(std::string_view text);

/// Counts a mission's play time once: each update adds only what was not counted yet.
class PlayTimeCounter {
 public:
  /// The mission started at this whole second of the game clock.
  void Start(int startSecond);
  /// Seconds to add to the stored total now; 0 before the mission started.
  int TakeUncounted(int nowSecond);
  bool started() const { return started_; }

 private:
  bool started_ = false;
  int countedUpTo_ = 0;
};

}  // namespace MissionRules
}  // namespace trailhead::mission
