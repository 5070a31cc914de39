/*
 * Counts whole-string matches in a recorded log; a longer entry sharing a prefix is not counted.
 */
#include "tests/support/lifecycle_recorder.h"

#include <algorithm>

namespace trailhead::testing {

int CountOf(const std::vector<std::string>& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

}  // namespace trailhead::testing
