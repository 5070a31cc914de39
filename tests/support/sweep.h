#pragma once

#include <cstddef>
#include <vector>

namespace trailhead::testing {

/// True in the address and thread sanitizer builds, where a program runs several times slower.
constexpr bool SanitizedBuild() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#else
  return false;
#endif
}

/// Which of `count` shipped items a sweep over all of them visits: every one in the default
/// build; the first and the last in a sanitizer build, where the sanitizers look for faults
/// in the code that each item exercises alike and a full sweep would cost most of CI's time.
inline std::vector<std::size_t> SweepIndices(std::size_t count) {
  std::vector<std::size_t> indices;
  for (std::size_t i = 0; i < count; ++i) {
    if (!SanitizedBuild() || i == 0 || i + 1 == count) indices.push_back(i);
  }
  return indices;
}

}  // namespace trailhead::testing
