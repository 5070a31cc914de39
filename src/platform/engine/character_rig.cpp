/*
 * Builds a skeleton of named child objects from a table of proportions, then bends its arms and
 * legs toward goals with an analytic two-bone solve. In each LateUpdate the ikPass_ handlers run
 * first and can set goals; each limb is then put back to its animated pose, solved from there, and
 * its result remembered for the next frame's restore. The goals have no effect until a weight is
 * above zero. The tables are indexed by enum value, so their rows must stay in enum order.
 */
#include "platform/engine/character_rig.h"

#include "platform/engine/animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace trailhead::engine {
namespace {

constexpr float ReferenceHeight = 1.75f;

// One row per bone. The position is relative to the parent, and the tip is the bone's far end in
// its own space: the upper arm's tip, 0.28 m down, is where the lower arm sits.
struct BoneLayout {
  HumanBone bone;
  // A parent's row must come before its children's, because Build creates the bones in table order
  // and looks the parent up among those already made.
  int parent;  // index into the layout; -1: the rig's own object
  glm::vec3 position;
  glm::vec3 restDegrees;
  glm::vec3 tip;
};

// Metres for a 1.75 m figure. Elbows and knees rest slightly bent so the solver knows which
// way each limb folds.
constexpr std::array<BoneLayout, HumanBoneCount> Layout{{
    {HumanBone::Hips, -1, {0.0f, 0.95f, 0.0f}, {0, 0, 0}, {0.0f, 0.12f, 0.0f}},
    {HumanBone::Spine, 0, {0.0f, 0.12f, 0.0f}, {0, 0, 0}, {0.0f, 0.45f, 0.0f}},
    {HumanBone::Head, 1, {0.0f, 0.45f, 0.0f}, {0, 0, 0}, {0.0f, 0.24f, 0.0f}},
    {HumanBone::LeftUpperArm, 1, {-0.19f, 0.36f, 0.0f}, {0, 0, 0}, {0.0f, -0.28f, 0.0f}},
    {HumanBone::LeftLowerArm, 3, {0.0f, -0.28f, 0.0f}, {-10, 0, 0}, {0.0f, -0.26f, 0.0f}},
    {HumanBone::LeftHand, 4, {0.0f, -0.26f, 0.0f}, {0, 0, 0}, {0.0f, -0.08f, 0.0f}},
    {HumanBone::RightUpperArm, 1, {0.19f, 0.36f, 0.0f}, {0, 0, 0}, {0.0f, -0.28f, 0.0f}},
    {HumanBone::RightLowerArm, 6, {0.0f, -0.28f, 0.0f}, {-10, 0, 0}, {0.0f, -0.26f, 0.0f}},
    {HumanBone::RightHand, 7, {0.0f, -0.26f, 0.0f}, {0, 0, 0}, {0.0f, -0.08f, 0.0f}},
    {HumanBone::LeftUpperLeg, 0, {-0.1f, -0.05f, 0.0f}, {0, 0, 0}, {0.0f, -0.42f, 0.0f}},
    {HumanBone::LeftLowerLeg, 9, {0.0f, -0.42f, 0.0f}, {5, 0, 0}, {0.0f, -0.42f, 0.0f}},
    {HumanBone::LeftFoot, 10, {0.0f, -0.42f, 0.0f}, {-5, 0, 0}, {0.0f, -0.04f, 0.15f}},
    {HumanBone::RightUpperLeg, 0, {0.1f, -0.05f, 0.0f}, {0, 0, 0}, {0.0f, -0.42f, 0.0f}},
    {HumanBone::RightLowerLeg, 12, {0.0f, -0.42f, 0.0f}, {5, 0, 0}, {0.0f, -0.42f, 0.0f}},
    {HumanBone::RightFoot, 13, {0.0f, -0.42f, 0.0f}, {-5, 0, 0}, {0.0f, -0.04f, 0.15f}},
}};

// These match the defaults of HumanoidNames, by which the stock clips find their bones; a name
// changed on one side only would leave that bone unanimated.
constexpr std::array<const char*, HumanBoneCount> Names{
    "Hips",         "Spine",         "Head",          "LeftUpperArm",  "LeftLowerArm",
    "LeftHand",     "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot"};

struct Limb {
  HumanBone upper;
  HumanBone lower;
  HumanBone end;
  // Needs neither unit length nor a right angle to the limb: SolveLimb removes the part along the
  // limb and normalizes the rest.
  glm::vec3 pole;  // rig space: where the middle joint points when the limb is straight
};

// Indexed by AvatarIKGoal. Elbows fold down, back and out; knees forward.
constexpr std::array<Limb, 4> Limbs{{
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot, {0.0f, 0.0f, 1.0f}},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot, {0.0f, 0.0f, 1.0f}},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand, {-0.3f, -1.0f, -0.6f}},
    {HumanBone::RightUpperArm,
     HumanBone::RightLowerArm,
     HumanBone::RightHand,
     {0.3f, -1.0f, -0.6f}},
}};

std::size_t Index(HumanBone bone) { return static_cast<std::size_t>(bone); }
std::size_t Index(AvatarIKGoal goal) { return static_cast<std::size_t>(goal); }

// Expects a unit vector. The y axis serves unless v is nearly vertical, where the cross product
// would shrink toward zero; (0, 1, 0) is crossed with x instead and gives (0, 0, -1).
glm::vec3 AnyPerpendicular(const glm::vec3& v) {
  const glm::vec3 other = std::fabs(v.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  return glm::normalize(glm::cross(v, other));
}

// The shortest rotation taking direction `from` onto direction `to`.
glm::quat RotationBetween(const glm::vec3& from, const glm::vec3& to) {
  const float fromLength = glm::length(from);
  const float toLength = glm::length(to);
  if (fromLength < 1e-8f || toLength < 1e-8f) return {1.0f, 0.0f, 0.0f, 0.0f};
  const glm::vec3 u = from / fromLength;
  const glm::vec3 v = to / toLength;
  const float d = glm::dot(u, v);
  if (d >= 1.0f - 1e-7f) return {1.0f, 0.0f, 0.0f, 0.0f};
  // For opposite directions both the cross product and 1 + d vanish, leaving no axis, so a half
  // turn about any perpendicular is used.
  if (d <= -1.0f + 1e-7f) return glm::angleAxis(std::numbers::pi_v<float>, AnyPerpendicular(u));
  const glm::vec3 axis = glm::cross(u, v);
  // Normalizing (1 + cos, cross) gives the half-angle quaternion without trigonometry: at 90° it
  // is (1, axis), which becomes 0.707 and 0.707 times the axis.
  return glm::normalize(glm::quat(1.0f + d, axis.x, axis.y, axis.z));
}

}  // namespace

const char* CharacterRig::BoneName(HumanBone which) { return Names[Index(which)]; }

// Bones are created on the first call only, but a hook runs on every call that passes one, so it
// can still be attached to a rig that Awake has built. A height of 1.4 m gives a scale of 0.8 and
// puts the hips at 0.76 m.
void CharacterRig::Build(const BoneHook& attach) {
  const float scale = height_ / ReferenceHeight;
  if (!built_) {
    built_ = true;
    for (const BoneLayout& layout : Layout) {
      GameObject* parent =
          layout.parent < 0 ? &gameObject() : bones_[static_cast<std::size_t>(layout.parent)].get();
      if (parent == nullptr) continue;
      GameObject& object = GameObject::Create(BoneName(layout.bone), parent);
      object.transform.SetLocalPosition(layout.position * scale);
      object.transform.SetLocalEulerAngles(layout.restDegrees);
      bones_[Index(layout.bone)] = object;
    }
  }
  if (!attach) return;
  for (const BoneLayout& layout : Layout) {
    if (GameObject* object = bones_[Index(layout.bone)].get())
      attach(layout.bone, *object, layout.tip * scale);
  }
}

// Null before Build and once the bone's object is gone, so callers must check.
Transform* CharacterRig::bone(HumanBone which) const {
  GameObject* object = bones_[Index(which)].get();
  return object != nullptr ? &object->transform : nullptr;
}

// In world space, as SolveLimb blends it with the end bone's world position.
void CharacterRig::SetIKPosition(AvatarIKGoal goal, const glm::vec3& position) {
  goals_[Index(goal)].position = position;
}
glm::vec3 CharacterRig::GetIKPosition(AvatarIKGoal goal) const {
  return goals_[Index(goal)].position;
}
void CharacterRig::SetIKRotation(AvatarIKGoal goal, const glm::quat& rotation) {
  goals_[Index(goal)].rotation = rotation;
}
glm::quat CharacterRig::GetIKRotation(AvatarIKGoal goal) const {
  return goals_[Index(goal)].rotation;
}
void CharacterRig::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  // Kept within 0..1 so the blend toward the goal cannot overshoot it.
  goals_[Index(goal)].positionWeight = std::clamp(weight, 0.0f, 1.0f);
}
float CharacterRig::GetIKPositionWeight(AvatarIKGoal goal) const {
  return goals_[Index(goal)].positionWeight;
}
void CharacterRig::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  goals_[Index(goal)].rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}
float CharacterRig::GetIKRotationWeight(AvatarIKGoal goal) const {
  return goals_[Index(goal)].rotationWeight;
}

void CharacterRig::Awake() { Build(); }

void CharacterRig::LateUpdate() {
  // Handlers run before the solve, so goals they set take effect in the same frame.
  ikPass_.Invoke();
  SolveIK();
}

void CharacterRig::SolveIK() {
  // Where nobody sees a bone, a limb that carries no collider or body needs no solve either.
  const bool thin = Animator::ThinPoses();
  for (std::size_t goal = 0; goal < Limbs.size(); ++goal) {
    const Limb& limb = Limbs[goal];
    // Done before the weights are looked at, so a limb whose weights have dropped to zero returns
    // to its animated pose instead of staying where the last solve left it.
    for (HumanBone b : {limb.upper, limb.lower, limb.end}) RestoreAnimatedPose(b);
    const Goal& g = goals_[goal];
    if (g.positionWeight <= 0.0f && g.rotationWeight <= 0.0f) continue;
    if (bone(limb.upper) == nullptr || bone(limb.lower) == nullptr || bone(limb.end) == nullptr)
      continue;
    // The lower and end bones hang below the upper one, so this one check covers the whole limb.
    if (thin && !Animator::SubtreeFollowsPose(bone(limb.upper)->gameObject())) continue;
    // Saved after the restore, so it holds the animated pose and not an earlier solve. Otherwise a
    // weight of 0.5 would halve the remaining distance every frame and creep onto the goal.
    for (HumanBone b : {limb.upper, limb.lower, limb.end})
      solved_[Index(b)].before = bone(b)->localRotation();
    SolveLimb(static_cast<int>(goal));
    for (HumanBone b : {limb.upper, limb.lower, limb.end}) RememberSolved(b);
  }
}

void CharacterRig::RestoreAnimatedPose(HumanBone which) {
  Solved& solved = solved_[Index(which)];
  Transform* t = bone(which);
  if (!solved.active || t == nullptr) return;
  solved.active = false;
  // Anything else that wrote the bone since (an animator) has set the pose to start from.
  if (t->localRotation() == solved.written) t->SetLocalRotation(solved.before);
}

void CharacterRig::RememberSolved(HumanBone which) {
  Solved& solved = solved_[Index(which)];
  solved.written = bone(which)->localRotation();
  solved.active = true;
}

// Needs all three bones to exist, which SolveIK has checked. The position goal turns the upper and
// lower bones; the rotation goal turns only the end bone.
void CharacterRig::SolveLimb(int goalIndex) {
  const Limb& limb = Limbs[static_cast<std::size_t>(goalIndex)];
  const Goal& goal = goals_[static_cast<std::size_t>(goalIndex)];
  Transform& upper = *bone(limb.upper);
  Transform& lower = *bone(limb.lower);
  Transform& end = *bone(limb.end);

  if (goal.positionWeight > 0.0f) {
    const glm::vec3 a = upper.position();
    const glm::vec3 b = lower.position();
    const glm::vec3 c = end.position();
    const float upperLength = glm::distance(a, b);
    const float lowerLength = glm::distance(b, c);
    if (upperLength < 1e-5f || lowerLength < 1e-5f) return;
    // A partial weight moves the target, not the joint angles: at 0.5 the limb reaches for the
    // point halfway between the animated end and the goal.
    const glm::vec3 target = glm::mix(c, goal.position, goal.positionWeight);
    const glm::vec3 toTarget = target - a;
    const float distance = glm::length(toTarget);
    // A target on top of the upper joint gives no direction, so the limb's present one is used;
    // the tiny z offset keeps the vector from being zero when the end is there too.
    const glm::vec3 direction =
        distance > 1e-6f ? toTarget / distance : glm::normalize(c - a + glm::vec3(0, 0, 1e-6f));
    // Out of reach, the limb straightens toward the goal (a hair short of straight, so the
    // middle joint keeps its side).
    const float reach = std::clamp(distance, std::fabs(upperLength - lowerLength) + 1e-4f,
                                   (upperLength + lowerLength) * (1.0f - 1e-6f));
    // Law of cosines: how far along the line to the target the middle joint lies, and below, how
    // far out from it. Two 0.42 m segments reaching 0.6 m give 0.3 along and about 0.294 out.
    const float along =
        (upperLength * upperLength - lowerLength * lowerLength + reach * reach) / (2.0f * reach);
    // Rounding can take the difference just below zero for a nearly straight limb, and the root
    // would then be NaN.
    const float out = std::sqrt(std::max(0.0f, upperLength * upperLength - along * along));

    // The middle joint stays on the side it is bent to now; a straight limb uses the pole.
    glm::vec3 side = (b - a) - direction * glm::dot(b - a, direction);
    if (glm::length(side) < 1e-4f * upperLength) {
      const glm::vec3 pole = transform().TransformDirection(limb.pole);
      side = pole - direction * glm::dot(pole, direction);
    }
    // If the pole itself runs along the limb, nothing is left of it after the projection, and any
    // perpendicular serves.
    side = glm::length(side) > 1e-6f ? glm::normalize(side) : AnyPerpendicular(direction);
    const glm::vec3 middle = a + direction * along + side * out;

    // The turn is in world space, so it multiplies from the left.
    upper.SetRotation(RotationBetween(b - a, middle - a) * upper.rotation());
    // Turning the upper bone has carried its children along, so the positions read earlier no
    // longer hold.
    const glm::vec3 b1 = lower.position();
    const glm::vec3 c1 = end.position();
    lower.SetRotation(RotationBetween(c1 - b1, target - b1) * lower.rotation());
  }
  // Comes last because turning the bones above also turns the end bone; it applies even when the
  // position weight is zero.
  if (goal.rotationWeight > 0.0f)
    end.SetRotation(glm::slerp(end.rotation(), goal.rotation, goal.rotationWeight));
}

}  // namespace trailhead::engine
