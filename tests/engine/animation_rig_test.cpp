/*
 * Poses a humanoid rig and checks where its bones end up after whole engine frames. A test sets
 * hand goals and weights on the rig, runs frames, then reads bone positions and rotations back
 * through the fixture's helpers. Goals are given in world space, so offsets meant in the figure's
 * own space first go through the rig's transform. Weights blend between the animated pose and the
 * goal, and several tests run more than one frame to show that a solved pose does not feed into
 * the next one. The last test adds an animator and sets its goals from the listener that runs
 * during the frame.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/character_rig.h"
#include "tests/engine/engine_fixture.h"

namespace trailhead::engine {
namespace {

// Distances here are in metres, so this is the tolerance for a hand on its goal.
constexpr float Millimetre = 0.001f;

// A quaternion and its negation are the same rotation, hence the absolute value of the dot
// product. Rounding can lift that product just above 1, where acos gives NaN, so it is capped. A
// dot product of 0.766 gives 2 * 40 = 80 degrees.
float AngleDegrees(const glm::quat& a, const glm::quat& b) {
  const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
}

// A rig turned and moved away from the origin, so world and local space differ.
class CharacterRigTest : public testing::EngineTest {
 protected:
  CharacterRigTest() {
    GameObject& object = Make("Driver");
    object.transform.SetPosition({3.0f, 0.5f, -2.0f});
    object.transform.SetEulerAngles({0.0f, 30.0f, 0.0f});
    rig = &object.AddComponent<CharacterRig>();
  }
  glm::vec3 Position(HumanBone b) const { return rig->bone(b)->position(); }
  // Takes local rotations, indexed by bone number, so two poses can be compared exactly without
  // the rig's place in the world mattering.
  std::array<glm::quat, HumanBoneCount> Pose() const {
    std::array<glm::quat, HumanBoneCount> pose;
    for (int i = 0; i < HumanBoneCount; ++i)
      pose[static_cast<std::size_t>(i)] = rig->bone(static_cast<HumanBone>(i))->localRotation();
    return pose;
  }
  // Measured from the current bone positions rather than from stored lengths, so a solver that
  // stretched the arm would change the result.
  float ArmLength() const {
    return glm::distance(Position(HumanBone::RightUpperArm), Position(HumanBone::RightLowerArm)) +
           glm::distance(Position(HumanBone::RightLowerArm), Position(HumanBone::RightHand));
  }

  // Owned by its game object, which the fixture's engine holds; the pointer is set in the
  // constructor.
  CharacterRig* rig = nullptr;
};

TEST_F(CharacterRigTest, BuildsANamedHierarchyAndRunsTheHookPerBone) {
  std::vector<HumanBone> hooked;
  rig->Build([&hooked](HumanBone b, GameObject& object, const glm::vec3& tip) {
    hooked.push_back(b);
    EXPECT_EQ(object.name, CharacterRig::BoneName(b));
    EXPECT_GT(glm::length(tip), 0.0f);
  });
  EXPECT_EQ(hooked.size(), static_cast<std::size_t>(HumanBoneCount));
  EXPECT_EQ(rig->bone(HumanBone::LeftHand)->parent(), rig->bone(HumanBone::LeftLowerArm));
  // Hips is the root of the skeleton, so it is the one child the rig's own transform has.
  EXPECT_EQ(rig->bone(HumanBone::Hips)->parent(), &rig->transform());
  EXPECT_EQ(rig->transform().childCount(), 1) << "building twice makes no second skeleton";
  // +X is the figure's right: the right hand sits on the root's right side.
  const glm::vec3 right = rig->transform().InverseTransformPoint(Position(HumanBone::RightHand));
  EXPECT_GT(right.x, 0.1f);
  // The root stands at y = 0.5 and is turned about the vertical axis alone, so subtracting 0.5
  // gives the head's height above the root.
  EXPECT_NEAR(Position(HumanBone::Head).y - 0.5f, 1.52f, 0.01f);
}

TEST_F(CharacterRigTest, ReachableGoalsAreReachedWithinAMillimetre) {
  const glm::vec3 shoulder = Position(HumanBone::RightUpperArm);
  const float upper = glm::distance(shoulder, Position(HumanBone::RightLowerArm));
  const float arm = ArmLength();
  // The offsets lie between 0.15 and 0.5 m from the shoulder, which covers a strongly bent arm as
  // well as a nearly stretched one.
  for (const glm::vec3 offset :
       {glm::vec3(0.2f, -0.1f, 0.3f), glm::vec3(0.0f, 0.0f, 0.45f), glm::vec3(-0.15f, 0.2f, 0.25f),
        glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(0.05f, -0.1f, 0.1f)}) {
    const glm::vec3 goal = shoulder + rig->transform().TransformDirection(offset);
    rig->SetIKPosition(AvatarIKGoal::RightHand, goal);
    rig->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    Frames(1);
    EXPECT_LT(glm::distance(Position(HumanBone::RightHand), goal), Millimetre)
        << offset.x << "," << offset.y << "," << offset.z;
    // The elbow may swing around the shoulder but must keep its distance from it.
    EXPECT_NEAR(glm::distance(shoulder, Position(HumanBone::RightLowerArm)), upper, 1e-5f);
    EXPECT_NEAR(ArmLength(), arm, Millimetre) << "bones keep their lengths";
  }
}

TEST_F(CharacterRigTest, UnreachableGoalStraightensTheArmTowardIt) {
  const glm::vec3 shoulder = Position(HumanBone::LeftUpperArm);
  const float arm = glm::distance(shoulder, Position(HumanBone::LeftLowerArm)) +
                    glm::distance(Position(HumanBone::LeftLowerArm), Position(HumanBone::LeftHand));
  // The second goal is the shoulder itself. It gives no direction to aim along, so normalizing it
  // would spread NaN through the bones.
  for (const glm::vec3 goal : {shoulder + glm::vec3(-2.0f, 1.0f, 0.5f), shoulder,
                               shoulder + glm::vec3(0.0f, -10.0f, 0.0f)}) {
    rig->SetIKPosition(AvatarIKGoal::LeftHand, goal);
    rig->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
    Frames(1);
    for (int i = 0; i < HumanBoneCount; ++i) {
      const glm::vec3 p = Position(static_cast<HumanBone>(i));
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
    }
    // A goal on the shoulder has no straight-arm answer, so the check for finite positions is the
    // whole test for it.
    if (glm::distance(goal, shoulder) < arm) continue;
    const glm::vec3 hand = Position(HumanBone::LeftHand);
    // A goal out of reach leaves the hand one arm length from the shoulder on the line to the
    // goal.
    const glm::vec3 expected = shoulder + glm::normalize(goal - shoulder) * arm;
    EXPECT_LT(glm::distance(hand, expected), Millimetre);
  }
}

TEST_F(CharacterRigTest, WeightZeroLeavesThePoseAndReturnsToIt) {
  Frames(1);
  const auto rest = Pose();
  rig->SetIKPosition(AvatarIKGoal::RightHand, Position(HumanBone::Head));
  rig->SetIKRotation(AvatarIKGoal::RightHand, glm::angleAxis(1.0f, glm::vec3(1, 0, 0)));
  // Goals are set but their weights are still at the default, so three frames must leave the pose
  // bit for bit the same.
  Frames(3);
  EXPECT_EQ(Pose(), rest);

  rig->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
  rig->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
  Frames(3);
  EXPECT_NE(Pose(), rest);
  rig->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
  rig->SetIKRotationWeight(AvatarIKGoal::RightHand, 0.0f);
  // One frame is enough to return, and the comparison is exact: the solved pose must leave no
  // trace in the animated one.
  Frames(1);
  EXPECT_EQ(Pose(), rest);
}

TEST_F(CharacterRigTest, HalfWeightStaysHalfWay) {
  Frames(1);
  const glm::vec3 animated = Position(HumanBone::RightHand);
  const glm::vec3 goal = Position(HumanBone::RightUpperArm) +
                         rig->transform().TransformDirection(glm::vec3(0.0f, 0.0f, 0.4f));
  rig->SetIKPosition(AvatarIKGoal::RightHand, goal);
  rig->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.5f);
  // Blending from the last solved pose instead of the animated one would let the hand creep toward
  // the goal, to 1/2, 3/4 and then 7/8 of the way. Ten frames would show that.
  for (int frame = 0; frame < 10; ++frame) {
    Frames(1);
    EXPECT_LT(glm::distance(Position(HumanBone::RightHand), (animated + goal) * 0.5f), Millimetre)
        << "frame " << frame;
  }
}

TEST_F(CharacterRigTest, RotationWeightTurnsTheHandTowardTheGoal) {
  Frames(1);
  const glm::quat animated = rig->bone(HumanBone::LeftHand)->rotation();
  // Multiplying from the left applies the 80 degrees about the world's z axis, not the hand's own.
  const glm::quat goal = glm::angleAxis(glm::radians(80.0f), glm::vec3(0, 0, 1)) * animated;
  rig->SetIKRotation(AvatarIKGoal::LeftHand, goal);
  rig->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1.0f);
  Frames(1);
  EXPECT_LT(AngleDegrees(rig->bone(HumanBone::LeftHand)->rotation(), goal), 0.05f);
  rig->SetIKRotationWeight(AvatarIKGoal::LeftHand, 0.5f);
  Frames(2);
  // Half of 80 degrees, measured from the animated rotation. Starting from the hand's last solved
  // rotation, which is already at the goal, would leave it at 80.
  EXPECT_NEAR(AngleDegrees(rig->bone(HumanBone::LeftHand)->rotation(), animated), 40.0f, 0.1f);
}

TEST_F(CharacterRigTest, IkPassSetsGoalsForTheSameFrameOverTheAnimatedPose) {
  rig->gameObject().AddComponent<Animator>(AnimatorController::Driver());
  const glm::vec3 wheelCentre = rig->transform().TransformPoint({0.0f, 1.2f, 0.4f});
  const glm::vec3 right = rig->transform().TransformDirection({1, 0, 0});
  const glm::vec3 leftGrip = wheelCentre - right * 0.18f;
  const glm::vec3 rightGrip = wheelCentre + right * 0.18f;
  // The listener sets weights and goals inside the frame, and the hands must meet them in that
  // same frame. The very first iteration below already checks this.
  rig->ikPass().AddListener([this, leftGrip, rightGrip] {
    for (auto goal : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
      rig->SetIKPositionWeight(goal, 1.0f);
      rig->SetIKRotationWeight(goal, 1.0f);
    }
    rig->SetIKPosition(AvatarIKGoal::LeftHand, leftGrip);
    rig->SetIKPosition(AvatarIKGoal::RightHand, rightGrip);
  });
  // Two seconds of animation at 1/60 s per frame. The grips stay fixed in the world, so the hands
  // must land on them whatever pose the animator gives the arms.
  for (int frame = 0; frame < 120; ++frame) {
    Frames(1);
    ASSERT_LT(glm::distance(Position(HumanBone::LeftHand), leftGrip), Millimetre) << frame;
    ASSERT_LT(glm::distance(Position(HumanBone::RightHand), rightGrip), Millimetre) << frame;
  }
}

}  // namespace
}  // namespace trailhead::engine
