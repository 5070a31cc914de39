#pragma once

#include <array>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"

namespace trailhead::engine {

class GameObject;

enum class HumanBone {
  Hips,
  Spine,
  Head,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
};
inline constexpr int HumanBoneCount = 15;

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

/// A procedural low-poly humanoid: a bone hierarchy of child objects under its own object
/// (hips at the root's origin plus the hip height, +Y up, +Z forward, +X right, standing
/// with arms down), and two-bone inverse kinematics that pulls each hand (or foot) toward a
/// goal, the classic SetIKPosition / SetIKRotation API with weights.
///
/// IK runs in LateUpdate, after every Update (the animator poses the bones in its Update):
/// first `ikPass()` is raised so goal setters can act as an IK callback would, then each
/// limb with a non-zero weight is solved. The solve starts from the animated pose each frame:
/// bones that nothing re-posed since the last solve are put back first, so a weight of 0.5
/// stays half way instead of creeping toward the goal. Where nobody sees a bone (see
/// `Animator::ThinPoses`, "/performance/optimisations") a limb whose bones carry no collider or
/// body is left as animated. Main thread only.
class CharacterRig : public Component {
 public:
  /// Called once per bone, parents first: the bone's object and the local offset from its
  /// joint to its tip (the next joint, or the end of a hand, foot or head), to size a mesh.
  using BoneHook = std::function<void(HumanBone bone, GameObject& object, const glm::vec3& tip)>;

  /// `height` in metres scales every proportion (1.75 is the reference).
  explicit CharacterRig(float height = 1.75f) : height_(height) {}

  /// Makes the bones if they do not exist yet, then runs `attach` on each. Awake builds
  /// without a hook when nobody built earlier; calling again later only runs the hook.
  void Build(const BoneHook& attach = {});
  bool built() const { return built_; }
  float height() const { return height_; }
  /// The bone's transform; nullptr before Build or once the bone is destroyed.
  Transform* bone(HumanBone which) const;
  /// The bone's object name ("Hips", "LeftUpperArm", ...), the names the animator's stock
  /// clips move.
  static const char* BoneName(HumanBone which);

  /// Goal position in world space (metres).
  void SetIKPosition(AvatarIKGoal goal, const glm::vec3& position);
  glm::vec3 GetIKPosition(AvatarIKGoal goal) const;
  /// Goal rotation of the hand or foot in world space.
  void SetIKRotation(AvatarIKGoal goal, const glm::quat& rotation);
  glm::quat GetIKRotation(AvatarIKGoal goal) const;
  /// 0 (the animated pose) to 1 (on the goal), clamped; 0.5 puts the hand half way.
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  float GetIKRotationWeight(AvatarIKGoal goal) const;

  /// Raised in LateUpdate just before the solve.
  Event<>& ikPass() { return ikPass_; }
  /// Solves every limb now; LateUpdate calls it after raising ikPass.
  void SolveIK();

  /// Builds the bones if nobody did before the object woke.
  void Awake() override;
  /// Raises ikPass, then solves.
  void LateUpdate() override;

 private:
  struct Goal {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
  };
  // What the solver last wrote into a bone, and the pose it found there before.
  struct Solved {
    glm::quat before{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat written{1.0f, 0.0f, 0.0f, 0.0f};
    bool active = false;
  };

  void SolveLimb(int goal);
  void RestoreAnimatedPose(HumanBone which);
  void RememberSolved(HumanBone which);

  float height_;
  bool built_ = false;
  std::array<Ref<GameObject>, HumanBoneCount> bones_{};
  std::array<Goal, 4> goals_{};
  std::array<Solved, HumanBoneCount> solved_{};
  Event<> ikPass_;
};

}  // namespace trailhead::engine
