/*
 * Checks the delayed-callback helpers built on coroutines, and two small utilities for arrays and
 * optional callbacks. A test hands a callback to the extensions component, steps frames and counts
 * the calls, so both early and missing calls show. The waits differ in what releases them: scaled
 * time, real time, an image's alpha or a consent query. Time scale and the consent query outlast a
 * single call, so the fixture puts both back when a test ends.
 */
#include <gtest/gtest.h>

#include "foundation/action_extentions.h"
#include "foundation/array_extentions.h"
#include "foundation/coroutine_extensions.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "tests/foundation/foundation_fixture.h"

namespace trailhead::testing {
namespace {
using foundation::CoroutineExtensions;

class CoroutineExtensionsTest : public StoreEngineTest {
 protected:
  CoroutineExtensionsTest()
      : extensions(engine.CreateObject("Extensions").AddComponent<CoroutineExtensions>()) {}
  ~CoroutineExtensionsTest() override {
    engine::Time::SetTimeScale(1.0f);
    // The query is static and a test's lambda refers to its local variables. Clearing it keeps a
    // later test from calling into a dead stack frame.
    CoroutineExtensions::SetConsentQuery({});
  }
  CoroutineExtensions& extensions;
  int calls = 0;
};

TEST_F(CoroutineExtensionsTest, ScaledWaitIsHeldByTimeScaleZeroAndRealtimeWaitIsNot) {
  int real = 0;
  extensions.ReturnEventAfterTime(2.0f, [this] { ++calls; });
  extensions.ReturnEventAfterTime_RealTime(2.0f, [&] { ++real; });
  engine::Time::SetTimeScale(0.0f);
  // 121 frames of 1/60 s are about 2.02 s, just past the 2 s wait.
  Frames(121);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(real, 1);
  engine::Time::SetTimeScale(1.0f);
  Frames(121);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(real, 1);
}

TEST_F(CoroutineExtensionsTest, ScreenBlackCallsBackAtOnceFromAlphaPointNinetyFive) {
  struct Fade : ui::Graphic {};
  Fade& fade = engine.CreateObject("Fade").AddComponent<Fade>();
  // The threshold is inclusive: 0.95 calls back inside the call itself, while 0.94 below has to
  // wait.
  fade.color.a = 0.95f;
  extensions.ReturnEventWhenScreenIsBlack(fade, [this] { ++calls; });
  EXPECT_EQ(calls, 1);
  fade.color.a = 0.94f;
  extensions.ReturnEventWhenScreenIsBlack(fade, [this] { ++calls; });
  // Ten frames of one physics step each poll the image without a call, as its alpha is still 0.94.
  Frames(10, 0.02);
  EXPECT_EQ(calls, 1);
  fade.color.a = 1.0f;
  Frames(1, 0.02);
  EXPECT_EQ(calls, 2) << "the next physics step sees the opaque image";
}

TEST_F(CoroutineExtensionsTest, ConsentWaitPollsEachFrameEnd) {
  bool allowed = false;
  CoroutineExtensions::SetConsentQuery([&] { return allowed; });
  // Consent is not given yet, so this call starts polling. The second call below finds it given
  // and never waits.
  extensions.WaitUntilConsentIsTaken([this] { ++calls; });
  Frames(5);
  EXPECT_EQ(calls, 0);
  allowed = true;
  Frames(1);
  EXPECT_EQ(calls, 1);
  extensions.WaitUntilConsentIsTaken([this] { ++calls; });
  EXPECT_EQ(calls, 2) << "already allowed: at once";
}

TEST_F(CoroutineExtensionsTest, PendingCallbacksDropWithTheObject) {
  extensions.ReturnEventAfterTime(0.1f, [this] { ++calls; });
  // Deactivating the object stops its coroutines, so the 0.1 s wait never ends, though 30 frames
  // last 0.5 s.
  extensions.gameObject().SetActive(false);
  Frames(30);
  EXPECT_EQ(calls, 0);
}

TEST_F(CoroutineExtensionsTest, MissingCallbackIsLoggedNotFatal) {
  engine::LogCapture capture;
  // With no delay the missing callback comes up within two frames. It is reported as an error and
  // nothing is thrown.
  extensions.ReturnEventAfterTime(0.0f, {});
  Frames(2);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "without a callback"), 1);
}

TEST(ArrayExtentions, AddReturnsALongerCopyAndLeavesTheInput) {
  const std::vector<int> three{1, 2, 3};
  const std::vector<int> four = foundation::ArrayExtentions::Add(three, 9);
  EXPECT_EQ(four, (std::vector<int>{1, 2, 3, 9}));
  EXPECT_EQ(three.size(), 3u);
  EXPECT_EQ(foundation::ArrayExtentions::Add(std::vector<int>{}, 5), std::vector<int>{5});
  // A null input counts as an empty array. The element type is spelled out because nullptr gives
  // the compiler nothing to deduce it from.
  EXPECT_EQ(foundation::ArrayExtentions::Add<int>(nullptr, 5), std::vector<int>{5});
}

TEST(ActionExtentions, SafeInvokeCallsOnlyWhatIsSet) {
  // The calls add 1, 10 and 100, so a wrong total shows which of them was lost or repeated.
  int sum = 0;
  foundation::ActionExtentions::SafeInvoke(std::function<void()>{});
  foundation::ActionExtentions::SafeInvoke(std::function<void(int)>{}, 3);
  foundation::ActionExtentions::SafeInvoke(std::function<void(int, int)>{}, 3, 4);
  foundation::ActionExtentions::SafeInvoke(std::function<void()>([&] { sum += 1; }));
  foundation::ActionExtentions::SafeInvoke(std::function<void(int)>([&](int p) { sum += p; }), 10);
  foundation::ActionExtentions::SafeInvoke(
      std::function<void(int, int)>([&](int a, int b) { sum += a * b; }), 10, 10);
  EXPECT_EQ(sum, 111);
}

}  // namespace
}  // namespace trailhead::testing
