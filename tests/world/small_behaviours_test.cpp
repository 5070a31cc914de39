/*
 * Runs small scene and UI behaviours in a real engine and checks their effect after an exact
 * number of frames. Each test builds its own objects in an empty scene, sets the public fields of
 * the component, steps the engine and reads back rotations, active flags, triggers or sizes. The
 * default step is 1/16 s, which floating point holds exactly, so waits can be checked to the very
 * frame. Work that a component does at its start happens in the first frame, so fields must be set
 * before that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "world/coins_rotator.h"
#include "world/height_and_width_matcher.h"
#include "world/rating_png_setter.h"
#include "world/rotating_ui.h"
#include "world/rotator.h"
#include "world/wait_and_animate.h"
#include "world/wait_and_disable_2d.h"

namespace trailhead::testing {
namespace {

// The same orientation, whichever sign the quaternion carries.
bool SameRotation(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negative describe the same rotation, hence the absolute value. For unit
  // quaternions the dot product is the cosine of half the angle between them, so this limit
  // accepts a difference of about half a degree.
  return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

class SmallBehavioursTest : public ::testing::Test {
 protected:
  // Binary-exact, so that whole seconds are whole frames.
  static constexpr double FrameS = 1.0 / 16.0;

  SmallBehavioursTest() {
    engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Test");
  }

  void Frames(int count, double frameS = FrameS) {
    for (int i = 0; i < count; ++i) engine.Frame(frameS);
  }

  engine::Engine engine;
};

TEST_F(SmallBehavioursTest, RotatingUITurnsAFixedStepPerFrame) {
  struct Case {
    int framesPerSecond;
    float degreesAfterOneSecond;
  };
  // Both cases run for one second, yet the expected angle doubles with the frame rate: 30 frames
  // and 60 frames at 0.1 degrees each.
  for (const Case& c : {Case{30, 3.0f}, Case{60, 6.0f}}) {
    SCOPED_TRACE(c.framesPerSecond);
    engine::GameObject& spinner = engine.CreateObject("Spinner");
    spinner.AddComponent<world::RotatingUI>();
    Frames(c.framesPerSecond, 1.0 / c.framesPerSecond);
    EXPECT_TRUE(SameRotation(spinner.transform.localRotation(),
                             engine::EulerToQuat({0.0f, 0.0f, c.degreesAfterOneSecond})));
  }
}

TEST_F(SmallBehavioursTest, RotatorLevelsATiltedObjectAndTurnsItByTheCurve) {
  engine::GameObject& turntable = engine.CreateObject("Turntable");
  // The pitch of 20 and roll of 10 must be gone after the first frame. Only the yaw of 30 is kept,
  // and the turn is added to it.
  turntable.transform.SetEulerAngles({20.0f, 30.0f, 10.0f});
  auto& rotator = turntable.AddComponent<world::Rotator>();
  // The curve stays at 1, so each frame turns by the full speed of 90 degrees whatever its length:
  // 30 to 120, then to 210.
  rotator.curve = engine::AnimationCurve::Constant(0.0f, 10.0f, 1.0f);
  rotator.speed = 90.0f;

  Frames(1);
  EXPECT_TRUE(SameRotation(turntable.transform.rotation(), engine::EulerToQuat({0, 120, 0})));
  Frames(1);
  EXPECT_TRUE(SameRotation(turntable.transform.rotation(), engine::EulerToQuat({0, 210, 0})));
  EXPECT_FLOAT_EQ(rotator.time, static_cast<float>(2 * FrameS));
}

TEST_F(SmallBehavioursTest, CoinsRotatorSpinsOnlyTheChildrenItFoundAtStart) {
  engine::GameObject& row = engine.CreateObject("Coins");
  engine::GameObject& first = engine.CreateObject("Coin 1", &row);
  engine::GameObject& second = engine.CreateObject("Coin 2", &row);
  engine::GameObject& grandchild = engine.CreateObject("Shine", &second);
  auto& rotator = row.AddComponent<world::CoinsRotator>();
  // The list of coins is gathered in this frame, so a child created after it is not in the list.
  Frames(1);
  engine::GameObject& late = engine.CreateObject("Coin 3", &row);
  // With the first frame this makes 16 frames, or one second, in which the listed coins turn by
  // 100 degrees.
  Frames(15);

  ASSERT_EQ(rotator.coins.size(), 2u);
  EXPECT_EQ(rotator.coins[0].get(), &first);
  EXPECT_EQ(rotator.coins[1].get(), &second);
  const glm::quat turned = engine::EulerToQuat({0.0f, 100.0f, 0.0f});
  EXPECT_TRUE(SameRotation(first.transform.localRotation(), turned));
  EXPECT_TRUE(SameRotation(second.transform.localRotation(), turned));
  // The grandchild is carried round by its parent, but its own local rotation has to stay
  // untouched.
  EXPECT_TRUE(SameRotation(grandchild.transform.localRotation(), glm::quat(1, 0, 0, 0)));
  EXPECT_TRUE(SameRotation(late.transform.localRotation(), glm::quat(1, 0, 0, 0)));
}

TEST_F(SmallBehavioursTest, WaitAndAnimateSkipsBeatsWhileTheAnimatorIsHidden) {
  engine::GameObject& badge = engine.CreateObject("Badge");
  auto& animator = badge.AddComponent<engine::Animator>(engine::AnimatorController::Attention());
  // The timer sits on an object of its own, so hiding the badge does not stop it.
  auto& beats = engine.CreateObject("Beats").AddComponent<world::WaitAndAnimate>();
  beats._animator = &animator;
  beats.waitTime = 1.0f;
  beats.repeateTime = 2.0f;

  // Reading and clearing the trigger after every frame sees each beat exactly once.
  std::vector<float> firedAt;
  for (int frame = 0; frame < 6 * 16; ++frame) {
    // The time read here is that of the previous frame. The badge is hidden from 2 s until 4 s.
    badge.SetActive(engine::Time::time() < 2.0f || engine::Time::time() >= 4.0f);
    Frames(1);
    if (!animator.IsTriggerSet(world::WaitAndAnimate::TriggerName)) continue;
    firedAt.push_back(engine::Time::time());
    animator.ResetTrigger(world::WaitAndAnimate::TriggerName);
  }
  // Start runs in the first frame, one frame into the game; the beat at 3 s falls while hidden.
  const float start = static_cast<float>(FrameS);
  // Beats are due 1, 3 and 5 seconds after the start. The middle one is dropped, not delayed, and
  // the next would fall after the 6 seconds of the loop. The times are sums of sixteenths, so they
  // can be compared exactly.
  EXPECT_EQ(firedAt, (std::vector<float>{start + 1.0f, start + 5.0f}));
}

TEST_F(SmallBehavioursTest, WaitAndDisable2DHidesOrDestroysFiveSecondsAfterEnabling) {
  struct Case {
    bool dontDestroy;
    bool survives;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.dontDestroy);
    engine::GameObject& notice = engine.CreateObject("Notice");
    notice.AddComponent<world::WaitAndDisable2D>().dontDestroy = c.dontDestroy;
    engine::Ref<engine::GameObject> ref = &notice;
    // Stops one frame short of five seconds, to prove that the notice does not go early.
    Frames(5 * 16 - 1);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->activeSelf());
    Frames(1);
    EXPECT_EQ(static_cast<bool>(ref), c.survives);
    // A destroyed notice must not be read, so the active flag is checked only for the case that
    // survives.
    if (ref) {
      EXPECT_FALSE(ref->activeSelf());
    }
  }
}

TEST_F(SmallBehavioursTest, WaitAndDisable2DHidesAgainAfterEachEnabling) {
  engine::GameObject& notice = engine.CreateObject("Notice");
  notice.AddComponent<world::WaitAndDisable2D>();  // the construction values: 5 s, hide
  Frames(5 * 16);
  ASSERT_FALSE(notice.activeSelf());

  // Enabling starts a new full wait: the notice is still visible after 79 frames and hidden after
  // 80.
  notice.SetActive(true);
  Frames(5 * 16 - 1);
  EXPECT_TRUE(notice.activeSelf());
  Frames(1);
  EXPECT_FALSE(notice.activeSelf());
}

TEST_F(SmallBehavioursTest, HeightAndWidthMatcherSizesTheImageOnceAfterLayout) {
  engine::GameObject& canvasObject = engine.CreateObject("Canvas");
  auto& canvas = canvasObject.AddComponent<ui::Canvas>();
  engine::GameObject& panel = engine.CreateObject("Panel", &canvasObject);
  auto& panelRect = panel.AddComponent<ui::RectTransform>();
  panelRect.Place({0.5f, 0.5f}, {300.0f, 200.0f});
  engine::GameObject& icon = engine.CreateObject("Icon", &panel);
  auto& iconRect = icon.AddComponent<ui::RectTransform>();
  iconRect.Place({0.5f, 0.5f}, {50.0f, 80.0f});
  auto& image = icon.AddComponent<ui::Image>();
  auto& matcher = icon.AddComponent<world::HeightAndWidthMatcher>();

  // Nothing has been laid out yet, so there are no sizes to copy.
  Frames(1);
  EXPECT_FALSE(matcher.isSetted);
  EXPECT_EQ(iconRect.sizeDelta, glm::vec2(50.0f, 80.0f));

  canvas.Layout({1920, 1080});
  Frames(1);
  EXPECT_TRUE(matcher.isSetted);
  EXPECT_EQ(matcher._image.get(), &image);
  EXPECT_TRUE(image.preserveAspect);
  // The width of 50 becomes 200, the height of the panel, while the icon keeps its own height of
  // 80.
  EXPECT_EQ(iconRect.sizeDelta, glm::vec2(200.0f, 80.0f));

  // The panel is now 400 high. An icon that followed it would widen, but the matcher has already
  // done its single copy.
  panelRect.sizeDelta = {300.0f, 400.0f};
  canvas.Layout({1920, 1080});
  Frames(1);
  EXPECT_EQ(iconRect.sizeDelta, glm::vec2(200.0f, 80.0f));
}

TEST_F(SmallBehavioursTest, RatingPngSetterDrawsAFlatteringFillOnEachEnabling) {
  auto& stars = engine.CreateObject("Stars").AddComponent<ui::Image>();
  engine::GameObject& rating = engine.CreateObject("Rating");
  // Hidden before the component is added, so that the first enabling comes when the image is
  // already assigned.
  rating.SetActive(false);
  rating.AddComponent<world::RatingPngSetter>().ratingImage = &stars;

  std::vector<float> fills;
  for (int i = 0; i < 50; ++i) {
    rating.SetActive(true);
    // Read without running a frame, so the value must be drawn during the enabling itself.
    fills.push_back(stars.fillAmount);
    rating.SetActive(false);
  }
  const auto [lowest, highest] = std::minmax_element(fills.begin(), fills.end());
  EXPECT_GE(*lowest, world::RatingPngSetter::MinFill);
  EXPECT_LE(*highest, world::RatingPngSetter::MaxFill);
  // One value reused for all 50 enablings would give a spread of 0.
  EXPECT_GT(*highest - *lowest, 0.05f) << "a new value is drawn each time";
}

}  // namespace
}  // namespace trailhead::testing
