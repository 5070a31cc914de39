#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace trailhead::testing {

/// Whether a test that cannot make a GL context must fail instead of skipping: in CI
/// (`CI=true`) or when `TRAILHEAD_REQUIRE_GL=1`, so that a broken GL path cannot pass unseen
/// there, while a developer's machine without Mesa still runs everything else.
inline bool GlRequired() {
  auto set = [](const char* name, std::string_view yes) {
    const char* value = std::getenv(name);
    return value != nullptr && (std::string_view(value) == yes || std::string_view(value) == "1");
  };
  return set("TRAILHEAD_REQUIRE_GL", "1") || set("CI", "true");
}

inline ::testing::TestPartResult::Type NoGlOutcome() {
  return GlRequired() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

inline const char* NoGlHeadline() {
  return GlRequired()
             ? "no GL context, and this run requires one (CI=true or TRAILHEAD_REQUIRE_GL=1)"
             : "Skipped: no GL context";
}

}  // namespace trailhead::testing

/// Ends the test where no GL context could be made: a skip, or a failure where GL is required
/// (see GlRequired). Stream the reason into it, as into GTEST_SKIP().
#define TRAILHEAD_SKIP_WITHOUT_GL() \
  return GTEST_MESSAGE_(::trailhead::testing::NoGlHeadline(), ::trailhead::testing::NoGlOutcome())
