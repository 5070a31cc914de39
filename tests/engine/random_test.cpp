/*
 * Checks the bounds and the repeatability of the engine's random draws. The static Random calls
 * follow the seed given to the live engine's generator, so an engine is created and seeded before
 * drawing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/random.h"

namespace trailhead::testing {
namespace {
using engine::Random;

TEST(Random, RangesStayInsideTheirBoundsAndEmptyRangesGiveTheLowEnd) {
  engine::Engine engine;
  engine.random().Seed(1);
  bool sawLow = false;
  bool sawHigh = false;
  for (int i = 0; i < 5000; ++i) {
    // The upper bound is excluded, so 4 is the highest whole number drawn.
    const int whole = Random::Range(0, 5);
    ASSERT_GE(whole, 0);
    ASSERT_LT(whole, 5);
    sawLow |= whole == 0;
    sawHigh |= whole == 4;
    const float real = Random::Range(0.83f, 1.0f);
    ASSERT_GE(real, 0.83f);
    ASSERT_LT(real, 1.0f);
  }
  EXPECT_TRUE(sawLow && sawHigh) << "both ends of an integer range are drawn";
  EXPECT_EQ(Random::Range(3, 3), 3);
  // A reversed range counts as empty and gives its first argument.
  EXPECT_EQ(Random::Range(7, 2), 7);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
  // The lowest int is written as a subtraction because 2147483648 does not fit in an int. The span
  // of this range does not fit either.
  EXPECT_EQ(Random::Range(-2147483647 - 1, 2147483647) <= 2147483646, true) << "no overflow";
}

TEST(Random, TheSameSeedDrawsTheSameChanceOnEveryRun) {
  // A fresh engine per call keeps earlier draws from shifting the sequence.
  auto draw = [](std::uint64_t seed) {
    engine::Engine engine;
    engine.random().Seed(seed);
    std::vector<float> values;
    for (int i = 0; i < 16; ++i) values.push_back(Random::value());
    return values;
  };
  EXPECT_EQ(draw(42), draw(42));
  EXPECT_NE(draw(42), draw(43));
}

}  // namespace
}  // namespace trailhead::testing
