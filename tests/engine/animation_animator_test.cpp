/*
 * Exercises the Animator's state machine and the poses it writes to bones. The tests attach an
 * Animator with a ready-made or hand-built controller, set bools and triggers, run frames and then
 * read state names, transforms or logged warnings. Parameters set between frames act on the next
 * frame, and a transition blends the two states' poses over its fade time. Frames are a sixtieth
 * of a second, so frame counts stand for durations: 30 frames are half a second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/character_rig.h"
#include "platform/engine/log.h"
#include "tests/engine/engine_fixture.h"

namespace trailhead::engine {
namespace {

// Angle of the rotation between two orientations. The absolute value is needed because q and -q
// are the same rotation, and the cap at 1 keeps rounding from giving acos a value it answers with
// NaN. For a quarter turn the dot product is 0.707, acos gives 45° and doubling gives 90°.
float AngleDegrees(const glm::quat& a, const glm::quat& b) {
  const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
}

class AnimatorTest : public testing::EngineTest {
 protected:
  // Leaves `rig` pointing at the newest pedestrian, for the tests that look at bones.
  Animator& Pedestrian() {
    GameObject& object = Make("Pedestrian");
    rig = &object.AddComponent<CharacterRig>();
    return object.AddComponent<Animator>(AnimatorController::Pedestrian());
  }
  // A root with one child "Bone" and a controller of two states turning it 0° and 90°
  // about y, switched by the bool "turned"; the trigger "reset" goes straight from anywhere.
  Animator& Turner(float fade) {
    // The clips find the child by its name, so the string here and in the clips must match.
    GameObject& object = Make("Turner");
    bone = &engine.CreateObject("Bone", &object).transform;
    AnimatorController controller;
    controller.AddState(
        "Straight", {1.0f, true, [](float, Pose& pose) { pose.Rotate("Bone", glm::vec3(0.0f)); }});
    controller.AddState("Turned", {1.0f, true, [](float, Pose& pose) {
                                     pose.Rotate("Bone", glm::vec3(0.0f, 90.0f, 0.0f));
                                   }});
    controller.AddTransition({"Straight", "Turned", {AnimatorCondition::IfTrue("turned")}, fade});
    controller.AddTransition({"Turned", "Straight", {AnimatorCondition::IfFalse("turned")}, fade});
    controller.AddTransition(
        {AnimatorController::AnyState, "Straight", {AnimatorCondition::Trigger("reset")}, fade});
    return object.AddComponent<Animator>(std::move(controller));
  }

  CharacterRig* rig = nullptr;
  Transform* bone = nullptr;
};

TEST_F(AnimatorTest, TriggerIsConsumedByOneTransitionOnly) {
  Animator& animator = Pedestrian();
  Frames(3);
  EXPECT_EQ(animator.currentStateName(), "Walk");
  animator.SetTrigger("isDead");
  EXPECT_TRUE(animator.IsTriggerSet("isDead"));
  Frames(1);
  // The trigger is cleared in the frame that starts the transition, not when the fade ends.
  EXPECT_FALSE(animator.IsTriggerSet("isDead"));
  EXPECT_EQ(animator.nextStateName(), "Dead");
  Frames(30);
  EXPECT_EQ(animator.currentStateName(), "Dead");
  const float lying = animator.normalizedTime();

  // Dead does not lead to itself: a second hit leaves the fall running and the trigger set.
  animator.SetTrigger("isDead");
  Frames(5);
  EXPECT_FALSE(animator.IsInTransition());
  // Time still rising past the earlier reading means that the fall was not restarted from 0.
  EXPECT_GT(animator.normalizedTime(), lying);
  EXPECT_TRUE(animator.IsTriggerSet("isDead"));
  // With no transition out of Dead to use it up, the trigger would stay set until cleared by hand.
  animator.ResetTrigger("isDead");
  EXPECT_FALSE(animator.IsTriggerSet("isDead"));
}

TEST_F(AnimatorTest, TriggerToSelfRestartsEachTime) {
  GameObject& button = Make("Button");
  Animator& animator = button.AddComponent<Animator>(AnimatorController::Attention(0.5f, 0.2f));
  int pulses = 0;
  for (int hit = 0; hit < 3; ++hit) {
    animator.SetTrigger("Animate");
    float largest = 1.0f;
    // 45 frames are 0.75 s, enough for the pulse and the return to Idle, so the next hit starts
    // from rest.
    for (int i = 0; i < 45; ++i) {
      Frames(1);
      largest = std::max(largest, button.transform.localScale().x);
    }
    // `largest` starts at the resting scale of 1, so a hit that is ignored stays below the limit
    // and is not counted.
    if (largest > 1.15f) ++pulses;
    EXPECT_EQ(animator.currentStateName(), "Idle") << "back after its exit time";
    EXPECT_FLOAT_EQ(button.transform.localScale().x, 1.0f);
  }
  EXPECT_EQ(pulses, 3);
}

TEST_F(AnimatorTest, BoolMovesBetweenStatesBothWays) {
  Animator& animator = Pedestrian();
  Frames(1);
  animator.SetBool("idle", true);
  EXPECT_TRUE(animator.GetBool("idle"));
  Frames(1);
  EXPECT_EQ(animator.nextStateName(), "Idle");
  Frames(20);
  EXPECT_EQ(animator.currentStateName(), "Idle");
  Frames(20);
  EXPECT_EQ(animator.currentStateName(), "Idle") << "a bool holds, unlike a trigger";
  animator.SetBool("idle", false);
  Frames(20);
  EXPECT_EQ(animator.currentStateName(), "Walk");
}

TEST_F(AnimatorTest, CrossFadeBlendsTheTwoPoses) {
  Animator& animator = Turner(1.0f);
  Frames(1);
  animator.SetBool("turned", true);
  Frames(30);  // half of the one-second fade
  // Half way between 0° and 90°. The tolerance of 1.5° is one frame's share of the fade: 90° over
  // 60 frames.
  EXPECT_NEAR(AngleDegrees(bone->localRotation(), glm::quat(1, 0, 0, 0)), 45.0f, 1.5f);
  Frames(40);
  EXPECT_FALSE(animator.IsInTransition());
  EXPECT_NEAR(AngleDegrees(bone->localRotation(), glm::quat(1, 0, 0, 0)), 90.0f, 0.01f);
}

TEST_F(AnimatorTest, BreakingIntoACrossFadeDoesNotJump) {
  Animator& animator = Turner(1.0f);
  Frames(1);
  animator.SetBool("turned", true);
  Frames(30);
  // Half way to Turned, head back from wherever the blend is.
  animator.SetBool("turned", false);
  // The trigger's AnyState transition is what can cut in during the fade. Clearing "turned" first
  // matters too: left set, it would send the animator back to Turned after reaching Straight.
  animator.SetTrigger("reset");
  glm::quat previous = bone->localRotation();
  float largestStep = 0.0f;
  for (int i = 0; i < 70; ++i) {
    Frames(1);
    // Going back from about 45° over 60 frames takes under 1° a frame on average, whereas
    // restarting from either pure pose would show as a single step of about 45°.
    largestStep = std::max(largestStep, AngleDegrees(previous, bone->localRotation()));
    previous = bone->localRotation();
  }
  EXPECT_LT(largestStep, 3.0f);
  EXPECT_EQ(animator.currentStateName(), "Straight");
  EXPECT_NEAR(AngleDegrees(bone->localRotation(), glm::quat(1, 0, 0, 0)), 0.0f, 0.01f);
}

TEST_F(AnimatorTest, FallTopplesAndLies) {
  Animator& animator = Pedestrian();
  Frames(1);
  animator.SetTrigger("isDead");
  Frames(90);
  Transform* hips = rig->bone(HumanBone::Hips);
  // The hips' up axis is at right angles to the world's when the dot product is 0.
  EXPECT_NEAR(glm::dot(hips->up(), glm::vec3(0, 1, 0)), 0.0f, 0.02f) << "the body lies flat";
  EXPECT_LT(hips->position().y, 0.2f);
  const glm::vec3 lying = rig->bone(HumanBone::Head)->position();
  Frames(60);
  // A further second changes nothing, so the fall holds its last pose and does not loop.
  EXPECT_LT(glm::distance(rig->bone(HumanBone::Head)->position(), lying), 1e-5f);
}

TEST_F(AnimatorTest, WalkSwingsTheLegsInOppositionAndLeavesTheRootAlone) {
  Animator& animator = Pedestrian();
  GameObject& root = animator.gameObject();
  std::vector<float> leftMinusRight;
  for (int i = 0; i < 60; ++i) {
    // Set anew before each frame; the check after the frame fails if the animator writes the
    // root's position itself.
    root.transform.SetPosition({0.1f * i, 0, 0});  // a path follower moving it
    Frames(1);
    EXPECT_FLOAT_EQ(root.transform.position().x, 0.1f * i);
    // Column 3 of the matrix is the world position. The root moves along x only, so the z
    // difference between the feet comes from the stride alone.
    const float left = rig->bone(HumanBone::LeftFoot)->localToWorldMatrix()[3].z;
    const float right = rig->bone(HumanBone::RightFoot)->localToWorldMatrix()[3].z;
    leftMinusRight.push_back(left - right);
  }
  // Both signs must turn up within one second of walking; legs swinging together would keep the
  // difference near 0.
  const auto [low, high] = std::minmax_element(leftMinusRight.begin(), leftMinusRight.end());
  EXPECT_LT(*low, -0.2f) << "the right foot gets ahead";
  EXPECT_GT(*high, 0.2f) << "then the left";
}

// Stands for a collider or a body: something whose part in the game follows its pose.
class Solid : public Component {
 public:
  // Marks the bones above this component as ones that must be posed even in a headless run.
  bool followsPose() const override { return true; }
};

// Headless runs pose only what the game can feel: a bone with a solid below it moves as ever,
// a bare one stays put; the state machine runs on regardless. The settings switch or a window
// brings every bone back.
TEST_F(AnimatorTest, HeadlessRunsPoseOnlyTheBonesThatCarrySolids) {
  struct Case {
    bool headless;
    const char* settings;
    bool bareBoneMoves;
  };
  for (const Case& c :
       {Case{true, "{}", false}, Case{true, R"({"performance": {"optimisations": false}})", true},
        Case{false, "{}", true}}) {
    SCOPED_TRACE(std::string(c.headless ? "headless " : "windowed ") + c.settings);
    engine.appInfo().headless = c.headless;
    std::string error;
    ASSERT_TRUE(engine.settings().MergeText(c.settings, "test", &error)) << error;
    GameObject& object = Make("Gate");
    Transform& bare = engine.CreateObject("Bare", &object).transform;
    GameObject& carrier = engine.CreateObject("Carrier", &object);
    // The solid sits on a child of the carrier, not on the carrier itself, so the search has to
    // look below the bone that moves.
    engine.CreateObject("Leaf", &carrier).AddComponent<Solid>();
    AnimatorController controller;
    controller.AddParameter("open", AnimatorParameterType::Bool);
    // Both bones get the same offset from the same clip, so a difference between them can only
    // come from the skipping. `offset` is captured by value because the clip outlives this call.
    const auto slide = [](float offset) {
      return ProceduralClip{1.0f, true, [offset](float, Pose& pose) {
                              pose.Translate("Bare", {offset, 0.0f, 0.0f});
                              pose.Translate("Carrier", {offset, 0.0f, 0.0f});
                            }};
    };
    controller.AddState("Shut", slide(0.0f));
    controller.AddState("Open", slide(2.0f));
    controller.AddTransition({"Shut", "Open", {AnimatorCondition::IfTrue("open")}, 0.0f});
    Animator& animator = object.AddComponent<Animator>(std::move(controller));
    Frames(2);
    animator.SetBool("open", true);
    Frames(2);
    // Reached in the headless case too, as skipping a bone's pose does not hold up the
    // transitions.
    EXPECT_EQ(animator.currentStateName(), "Open");
    EXPECT_FLOAT_EQ(carrier.transform.localPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(bare.localPosition().x, c.bareBoneMoves ? 2.0f : 0.0f);
    // Clears this round's object away, with a frame for the removal to happen, before the next
    // case builds its own.
    engine.Destroy(object);
    Frames(1);
  }
}

TEST_F(AnimatorTest, DoorOpensWhileTheBoolIsSetAndCloses) {
  GameObject& frame = Make("DoorFrame");
  Transform& leaf = engine.CreateObject("Door", &frame).transform;
  Animator& animator = frame.AddComponent<Animator>(AnimatorController::Door("Door", 90.0f, 0.8f));
  Frames(1);
  animator.SetBool("open", true);
  // One second, longer than the door's 0.8 s of movement.
  Frames(60);
  EXPECT_NEAR(leaf.localEulerAngles().y, 90.0f, 0.01f);
  animator.SetBool("open", false);
  Frames(60);
  // Measured as an angle between rotations, since an Euler angle close to 0° can also read as
  // nearly 360°.
  EXPECT_NEAR(AngleDegrees(leaf.localRotation(), glm::quat(1, 0, 0, 0)), 0.0f, 0.01f);
}

TEST_F(AnimatorTest, FadeRaisesAlphaAndRestoresScale) {
  GameObject& row = Make("Row");
  Animator& animator = row.AddComponent<Animator>(AnimatorController::FadeIn("Fade", 0.5f));
  std::vector<float> alphas;
  animator.alphaChanged().AddListener([&alphas](float alpha) { alphas.push_back(alpha); });
  Frames(1);
  animator.SetTrigger("Fade");
  Frames(40);
  ASSERT_GE(alphas.size(), 10u);
  // The first value reported must be near 0, or the row would flash before fading in; one frame of
  // an even half-second fade is about 0.033.
  EXPECT_LT(alphas.front(), 0.05f);
  EXPECT_FLOAT_EQ(alphas.back(), 1.0f);
  // Repeated values pass, but a single step down fails.
  EXPECT_TRUE(std::is_sorted(alphas.begin(), alphas.end()));
  EXPECT_FLOAT_EQ(row.transform.localScale().x, 1.0f);
}

TEST_F(AnimatorTest, UndeclaredParameterIsAddedWithOneWarning) {
  Animator& animator = Pedestrian();
  LogCapture capture;
  animator.SetBool("idel", true);
  // The first call added the misspelt name, so this one finds it and must not warn again.
  animator.SetBool("idel", false);
  EXPECT_EQ(capture.Count(LogLevel::Warning, "idel"), 1);
  EXPECT_FALSE(animator.GetBool("idel"));
  // Reading a name that was never set gives false.
  EXPECT_FALSE(animator.GetBool("never"));
}

TEST_F(AnimatorTest, UnscaledTimeAnimatesWhilePaused) {
  Animator& scaled = Turner(0.5f);
  Frames(1);
  engine.clock().timeScale = 0.0f;
  scaled.SetBool("turned", true);
  Frames(60);
  // The change is noticed and the fade begins even at a time scale of 0, but it gets no further in
  // 60 frames.
  EXPECT_TRUE(scaled.IsInTransition()) << "a time scale of 0 holds it";
  scaled.SetUnscaledTime(true);
  // One second of real time, twice the 0.5 s fade, while the time scale is still 0.
  Frames(60);
  EXPECT_EQ(scaled.currentStateName(), "Turned");
}

}  // namespace
}  // namespace trailhead::engine
