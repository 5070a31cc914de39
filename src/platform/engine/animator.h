#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"

namespace trailhead::engine {

class GameObject;

/// What a procedural clip writes at one instant: per bone (by object name; "" is the
/// animator's own object), offsets from that bone's rest pose, each channel only where the
/// clip set it, so that unwritten channels stay with whoever else moves them (a path
/// follower moving the root, say). Plus an optional alpha for fades.
class Pose {
 public:
  struct Bone {
    std::string name;
    glm::vec3 position{0.0f};  // metres, added to the rest position (parent space)
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // after the rest rotation
    glm::vec3 scale{1.0f};                       // multiplies the rest scale
    bool hasPosition = false;
    bool hasRotation = false;
    bool hasScale = false;
  };

  /// Offsets the bone's position; repeated calls add up.
  void Translate(std::string_view bone, const glm::vec3& offset);
  /// Rotates the bone by Euler degrees (x pitch, y yaw, z roll) after what is there.
  void Rotate(std::string_view bone, const glm::vec3& eulerDegrees);
  void Rotate(std::string_view bone, const glm::quat& rotation);
  /// Multiplies the bone's scale.
  void Scale(std::string_view bone, const glm::vec3& factor);
  void SetAlpha(float alpha) { alpha_ = alpha; }

  /// The bones written so far, in the order first written.
  const std::vector<Bone>& bones() const { return bones_; }
  /// The bone's offsets, or nullptr when the pose leaves it at rest.
  const Bone* Find(std::string_view bone) const;
  /// The alpha the clip set, if any.
  std::optional<float> alpha() const { return alpha_; }
  /// True when the pose changes nothing.
  bool empty() const { return bones_.empty() && !alpha_; }

  /// From `a` toward `b` by `t` (0..1): positions and scales linearly, rotations by slerp.
  /// A channel present on one side only blends from or to rest.
  static Pose Blend(const Pose& a, const Pose& b, float t);

 private:
  Bone& At(std::string_view bone);
  std::vector<Bone> bones_;
  std::optional<float> alpha_;
};

/// A procedural animation: a function from the clip's local time to a pose.
struct ProceduralClip {
  float length = 1.0f;  // seconds of one pass
  bool loop = true;     // past the end: loops round; otherwise holds its last pose
  std::function<void(float time, Pose& pose)> sample;
};

/// The bone names the stock clips move; the defaults are CharacterRig's.
struct HumanoidNames {
  std::string hips = "Hips";
  std::string spine = "Spine";
  std::string head = "Head";
  std::string leftUpperArm = "LeftUpperArm";
  std::string leftLowerArm = "LeftLowerArm";
  std::string rightUpperArm = "RightUpperArm";
  std::string rightLowerArm = "RightLowerArm";
  std::string leftUpperLeg = "LeftUpperLeg";
  std::string leftLowerLeg = "LeftLowerLeg";
  std::string rightUpperLeg = "RightUpperLeg";
  std::string rightLowerLeg = "RightLowerLeg";
};

/// The stock procedural clips. Angles in degrees, times in seconds, lengths in metres.
class ProceduralClips {
 public:
  /// The rest pose.
  static ProceduralClip Still();
  /// Breathing: the chest swells and the head and arms drift, one breath per `period`.
  static ProceduralClip Idle(float period = 4.0f, const HumanoidNames& names = {});
  /// A walk cycle of two steps per `period`: legs and arms swing in opposition, knees flex
  /// on the forward swing, the hips bob and sway.
  static ProceduralClip Walk(float period = 1.0f, const HumanoidNames& names = {});
  /// Topples backward over `seconds` with a gravity-like ease and then lies there: the hips
  /// turn 90° and drop from `hipHeight` to a body's thickness above the ground.
  static ProceduralClip Fall(float seconds = 0.8f, float hipHeight = 0.95f,
                             const HumanoidNames& names = {});
  /// Seated, as a driver: thighs forward, shins down, hands in the lap until IK takes them.
  static ProceduralClip Sit(const HumanoidNames& names = {});
  /// Alpha from `from` to `to` over `seconds` (smoothstep); with `scaleToo` the object's
  /// scale follows the alpha, for things that have no alpha.
  static ProceduralClip Fade(float from = 0.0f, float to = 1.0f, float seconds = 0.5f,
                             bool scaleToo = false);
  /// One swell of the object's scale by `amount` (0.15: to 115 %) and back, over `seconds`.
  static ProceduralClip AttentionPulse(float seconds = 0.5f, float amount = 0.15f);
  /// Turns `bone` about `axis` (local, unit) from 0 to `degrees` over `seconds` and holds
  /// there (a door opening).
  static ProceduralClip Swing(std::string bone, glm::vec3 axis, float degrees, float seconds);
};

enum class AnimatorParameterType { Bool, Trigger, Float };

/// One test a transition needs. Make them with the factories.
struct AnimatorCondition {
  enum class Mode { IfTrue, IfFalse, Trigger, Greater, Less };
  std::string parameter;
  Mode mode = Mode::IfTrue;
  float threshold = 0.0f;

  /// Holds while the bool is set / cleared.
  static AnimatorCondition IfTrue(std::string name) { return {std::move(name), Mode::IfTrue}; }
  static AnimatorCondition IfFalse(std::string name) { return {std::move(name), Mode::IfFalse}; }
  /// Holds while the trigger is set; firing the transition consumes it.
  static AnimatorCondition Trigger(std::string trigger) {
    return {std::move(trigger), Mode::Trigger};
  }
  static AnimatorCondition Greater(std::string parameter, float threshold) {
    return {std::move(parameter), Mode::Greater, threshold};
  }
  static AnimatorCondition Less(std::string parameter, float threshold) {
    return {std::move(parameter), Mode::Less, threshold};
  }
};

/// A move from one state to another once every condition holds (and, with an exit time,
/// once the source state's normalized time has reached it; with an exit time and no
/// conditions it fires on time alone). The move cross-fades over `duration` seconds.
struct AnimatorTransition {
  std::string from;  // a state name, or AnimatorController::AnyState
  std::string to;
  std::vector<AnimatorCondition> conditions{};
  float duration = 0.25f;
  std::optional<float> exitTime{};
  bool canTransitionToSelf = false;  // AnyState transitions only: restart the target
};

/// States (procedural clips), parameters and transitions: what an animator runs. Authored
/// once, copied into each animator. The first state added is the default one.
class AnimatorController {
 public:
  static constexpr const char* AnyState = "*";

  struct State {
    std::string name;
    ProceduralClip clip;
    float speed = 1.0f;
  };
  struct Parameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0.0f;  // bools and triggers: non-zero is set
  };

  /// Declares (or redeclares) a parameter with its value at the start.
  void AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0.0f);
  /// Adds (or replaces) a state; the first one added is entered when the animator starts.
  void AddState(std::string name, ProceduralClip clip, float speed = 1.0f);
  void SetDefaultState(std::string_view name);
  /// Adds a transition; parameters its conditions name but nobody declared are declared here
  /// with the type the condition implies. Transitions are tested in the order added,
  /// AnyState ones first.
  void AddTransition(AnimatorTransition transition);

  /// What was added, in order; indices are stable.
  const std::vector<State>& states() const { return states_; }
  const std::vector<Parameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  int defaultState() const { return defaultState_; }
  /// Index of the state, or -1.
  int FindState(std::string_view name) const;
  /// The declared parameter, or nullptr.
  const Parameter* FindParameter(std::string_view name) const;

  // --- Stock controllers for the game's animated things ---
  /// Walks by default; bool "idle" stands still and back; trigger "isDead" falls from any
  /// state, once.
  static AnimatorController Pedestrian(const HumanoidNames& names = {});
  /// Bool "open" swings `bone` about its local y to `degrees` over `seconds`, and back.
  static AnimatorController Door(std::string bone = "Door", float degrees = 90.0f,
                                 float seconds = 0.8f);
  /// Trigger "Animate" plays one attention pulse, restarting it if one is playing.
  static AnimatorController Attention(float seconds = 0.5f, float amount = 0.15f);
  /// The named trigger fades the object in (alpha and scale 0 to 1), restarting each time.
  static AnimatorController FadeIn(std::string trigger = "Fade", float seconds = 0.5f);
  /// Seated with breathing on top: for the driver whose hands IK holds on the wheel.
  static AnimatorController Driver(const HumanoidNames& names = {});

 private:
  std::vector<State> states_;
  std::vector<Parameter> parameters_;
  std::vector<AnimatorTransition> transitions_;
  int defaultState_ = 0;
};

/// Runs a controller on its object: parameters, the state machine with cross-fades, and
/// the pose applied to the object's descendants by name (and to the object itself for "").
/// Bones rest where they were at the first update; the animator writes rest ∘ clip each
/// frame, in its Update, so LateUpdate code (IK, cameras) sees the animated pose.
/// Time is scaled game time unless `SetUnscaledTime(true)` (UI that animates while paused).
/// Main thread only.
class Animator : public Component {
 public:
  Animator() = default;
  explicit Animator(AnimatorController controller) { SetController(std::move(controller)); }

  /// Replaces the controller; parameters take its defaults, and the default state is
  /// entered at the next update.
  void SetController(AnimatorController controller);
  const AnimatorController& controller() const { return controller_; }

  /// Setting an undeclared parameter declares it (and logs a warning once: likely a typo).
  void SetBool(std::string_view parameter, bool value);
  bool GetBool(std::string_view parameter) const;
  /// Sets the trigger until a transition consumes it or it is reset.
  void SetTrigger(std::string_view parameter);
  void ResetTrigger(std::string_view parameter);
  bool IsTriggerSet(std::string_view parameter) const;
  void SetFloat(std::string_view parameter, float value);
  float GetFloat(std::string_view parameter) const;

  /// Jumps to a state at once, without a cross-fade; unknown names are logged and ignored.
  void Play(std::string_view state, float normalizedTime = 0.0f);
  /// Cross-fades to a state over `seconds`.
  void CrossFade(std::string_view state, float seconds);

  /// The state playing (during a cross-fade, the one being left); empty before the first
  /// update.
  const std::string& currentStateName() const;
  /// The state being faded to; empty when not in a transition.
  const std::string& nextStateName() const;
  bool IsInTransition() const { return next_ >= 0; }
  /// Time in the current state in passes of its clip (1: one whole pass).
  float normalizedTime() const;

  /// Multiplies the animator's time (0 holds it).
  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  bool unscaledTime() const { return unscaledTime_; }
  void SetUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }

  /// Raised when the pose's alpha changes (fades): hook an image or a material to it.
  Event<float>& alphaChanged() { return alphaChanged_; }

  /// Moves the machine on by `dt` seconds and applies the pose. Update calls it with the
  /// frame's delta; tests call it directly. In headless runs (unless the settings'
  /// "/performance/optimisations" is false) nobody sees a bone, so the pose is applied only to
  /// the bones that carry colliders or bodies (or have them below) and the alpha is still
  /// reported: the states, their times and everything the game reads stay as they would be.
  void Advance(float dt);
  /// Advances by the frame's scaled (or unscaled) delta.
  void Update() override;

  /// True where nobody sees a bone: a headless run of the running engine, unless the
  /// settings' "/performance/optimisations" is false. Main thread.
  static bool ThinPoses();
  /// Whether the object or anything below it has a component that follows its pose.
  static bool SubtreeFollowsPose(const GameObject& object);

 private:
  struct Rest {
    Ref<GameObject> object;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    // Channels any clip has written: from then on the animator owns them.
    bool writesPosition = false;
    bool writesRotation = false;
    bool writesScale = false;
    // The bone, or something below it, takes part in the game beyond its looks.
    bool followsPose = false;
  };

  int ParameterIndex(std::string_view parameter, AnimatorParameterType type, bool declare);
  bool Holds(const AnimatorCondition& condition) const;
  void CheckTransitions();
  bool TryTransition(const AnimatorTransition& transition);
  void StartTransition(int target, float duration, float startTime = 0.0f);
  Pose Sample(int state, float time) const;
  Pose CurrentPose() const;
  void ApplyPose(const Pose& pose, bool followingOnly);
  Rest MakeRest(GameObject& object) const;
  Rest* RestFor(const std::string& bone);
  GameObject* FindBone(const std::string& bone) const;
  void CaptureRest();
  void CaptureRestBelow(GameObject& parent);
  static GameObject* FindDescendant(const GameObject& parent, const std::string& bone);

  AnimatorController controller_;
  std::vector<float> values_;  // parallel to controller_.parameters()
  int current_ = -1;
  float currentTime_ = 0.0f;
  int next_ = -1;
  float nextTime_ = 0.0f;
  float fadeElapsed_ = 0.0f;
  float fadeDuration_ = 0.0f;
  std::optional<Pose> frozen_;  // the blend an interrupted cross-fade had reached
  float speed_ = 1.0f;
  bool unscaledTime_ = false;
  bool restCaptured_ = false;
  bool thin_ = false;  // decided with the rest pose, for the whole run
  std::map<std::string, Rest, std::less<>> rests_;
  std::optional<float> lastAlpha_;
  Event<float> alphaChanged_;
  std::vector<std::string> warned_;
};

}  // namespace trailhead::engine
