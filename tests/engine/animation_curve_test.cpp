/*
 * Evaluates keyframe curves at, between and outside their keys and compares the results with
 * closed formulas or with properties of the shape. Curves come from three sources: the factories
 * for linear, ease and constant shapes, a list of keys, and AddKey, where the tangents follow from
 * neighbouring keys. The last tests edit the key list and use infinite tangents, which turn a
 * segment into a step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/animation_curve.h"

namespace trailhead::engine {
namespace {

TEST(AnimationCurve, PassesThroughEveryKey) {
  AnimationCurve smooth;
  for (auto [t, v] : {std::pair{0.0f, 1.0f}, std::pair{0.5f, 3.0f}, std::pair{2.0f, -1.0f}})
    smooth.AddKey(t, v);
  struct Case {
    const char* name;
    AnimationCurve curve;
  };
  for (const Case& c :
       {Case{"linear", AnimationCurve::Linear(0, 1, 2, 5)},
        Case{"ease", AnimationCurve::EaseInOut(1, 0, 3, 10)}, Case{"smooth", smooth}}) {
    for (const Keyframe& key : c.curve.keys())
      EXPECT_FLOAT_EQ(c.curve.Evaluate(key.time), key.value) << c.name << " at " << key.time;
  }
}

TEST(AnimationCurve, LinearIsStraightAndEaseInOutIsAnSCurve) {
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 4);
  for (float t : {0.25f, 0.5f, 1.0f, 1.5f, 1.9f}) {
    const float u = t / 2.0f;
    EXPECT_NEAR(line.Evaluate(t), 2.0f * t, 1e-5f) << t;
    // With flat tangents at both ends the cubic becomes 4(3u² - 2u³). At t = 0.5, u is 0.25 and
    // the ease gives 0.625, where the line already gives 1.
    EXPECT_NEAR(ease.Evaluate(t), 4.0f * u * u * (3.0f - 2.0f * u), 1e-5f) << t;
  }
}

TEST(AnimationCurve, ClampsOutsideItsKeys) {
  const AnimationCurve curve = AnimationCurve::Linear(1, 2, 3, 6);
  EXPECT_FLOAT_EQ(curve.Evaluate(-10.0f), 2.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.999f), 2.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(3.001f), 6.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1e9f), 6.0f);
  EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 1).Evaluate(5.0f), 1.0f);
  // A curve without keys evaluates to 0, and one with a single key gives that key's value even
  // before its time.
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(AnimationCurve({{2.0f, 7.0f}}).Evaluate(0.0f), 7.0f);
}

TEST(AnimationCurve, SmoothTangentsAreFlatAtPeaksAndSymmetric) {
  AnimationCurve hill;
  hill.AddKey(0, 0);
  hill.AddKey(1, 1);
  hill.AddKey(2, 0);
  EXPECT_FLOAT_EQ(hill.keys()[1].outTangent, 0.0f);
  EXPECT_NEAR(hill.Evaluate(0.5f), hill.Evaluate(1.5f), 1e-6f);
  for (float t = 0.0f; t <= 2.0f; t += 0.05f) EXPECT_LE(hill.Evaluate(t), 1.0f) << t;
}

TEST(AnimationCurve, SmoothTangentsDoNotOvershootRisingKeys) {
  AnimationCurve rise;
  rise.AddKey(0, 0);
  rise.AddKey(1, 1);
  // The slopes are 1 and then 9. Their plain average, 5, as the tangent at the middle key, with a
  // start tangent of 1, would make the first segment fall from about 0.07 at t = 1/6 back to 0 at
  // t = 0.5.
  rise.AddKey(2, 10);
  float previous = -1.0f;
  for (float t = 0.0f; t <= 2.0f; t += 0.02f) {
    const float v = rise.Evaluate(t);
    EXPECT_GE(v, previous) << "rising keys give a rising curve, at " << t;
    if (t <= 1.0f) {
      EXPECT_LE(v, 1.0f + 1e-5f) << t;
    }
    previous = v;
  }
}

TEST(AnimationCurve, KeysStaySortedAndUnique) {
  AnimationCurve curve({{2, 20}, {0, 0}, {1, 10}});
  EXPECT_FLOAT_EQ(curve.keys()[1].time, 1.0f);
  EXPECT_EQ(curve.AddKey(1.0f, 99.0f), -1);
  // The new key's index is returned: 0.5 sorts between 0 and 1. A time that is already taken gives
  // -1 instead.
  EXPECT_EQ(curve.AddKey(0.5f, 5.0f), 1);
  curve.LinearizeTangents();
  // Halfway between 10 and 20, which also shows that the refused 99 did not replace the value at
  // time 1.
  EXPECT_NEAR(curve.Evaluate(1.5f), 15.0f, 1e-5f);
  curve.RemoveKey(0);
  // The key at 0.5 is now the first one, so time 0 clamps to its value.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 5.0f);
}

TEST(AnimationCurve, InfiniteTangentHoldsUntilTheNextKey) {
  const float step = std::numeric_limits<float>::infinity();
  const AnimationCurve curve({{0, 1, 0, step}, {1, 5, step, 0}});
  // The first value holds with no blend right up to the second key, whose own value applies from
  // exactly its time.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.99f), 1.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 5.0f);
}

}  // namespace
}  // namespace trailhead::engine
