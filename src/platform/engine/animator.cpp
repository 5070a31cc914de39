/*
 * Animates object hierarchies with poses computed in code. Clips write offsets per bone into a
 * Pose, a controller describes states, parameters and transitions, and the Animator plays them.
 * Each Advance captures the rest transforms if it has not yet done so, moves the clocks on, ends a
 * finished cross-fade, tests transitions, then writes the resulting pose on top of the rest
 * transforms. Because a pose holds offsets from rest, nothing piles up from frame to frame. States
 * are referred to by index, and a parameter's value sits in values_ at the index of its
 * declaration, so both lists must keep their order.
 */
#include "platform/engine/animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace trailhead::engine {
namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

// Eases from 0 to 1 with no speed at either end: 0.25 gives 0.15625 and 0.5 gives 0.5. The clamp
// holds the end value once a clip's time has run out.
float Smoothstep(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  return u * u * (3.0f - 2.0f * u);
}

// Scale never reaches 0, which would make the object's matrix singular.
constexpr float MinScale = 0.001f;

}  // namespace

// --- Pose --------------------------------------------------------------------------------

Pose::Bone& Pose::At(std::string_view bone) {
  for (Bone& b : bones_) {
    if (b.name == bone) return b;
  }
  bones_.push_back(Bone{std::string(bone)});
  return bones_.back();
}

void Pose::Translate(std::string_view bone, const glm::vec3& offset) {
  Bone& b = At(bone);
  // Offsets add up, so several clips sampled into one pose all count, as Driver does with its two.
  b.position += offset;
  b.hasPosition = true;
}

void Pose::Rotate(std::string_view bone, const glm::vec3& eulerDegrees) {
  Rotate(bone, EulerToQuat(eulerDegrees));
}

void Pose::Rotate(std::string_view bone, const glm::quat& rotation) {
  Bone& b = At(bone);
  // Multiplying on the right turns the bone about the axes it has after its earlier turns, so the
  // order of Rotate calls on one bone matters.
  b.rotation = b.rotation * rotation;
  b.hasRotation = true;
}

void Pose::Scale(std::string_view bone, const glm::vec3& factor) {
  Bone& b = At(bone);
  b.scale *= factor;
  b.hasScale = true;
}

const Pose::Bone* Pose::Find(std::string_view bone) const {
  for (const Bone& b : bones_) {
    if (b.name == bone) return &b;
  }
  return nullptr;
}

// Mixes two poses bone by bone, with t = 0 giving a and t = 1 giving b. A bone that only one side
// poses is mixed with the default bone, so it glides to or from rest instead of jumping.
Pose Pose::Blend(const Pose& a, const Pose& b, float t) {
  static const Bone rest;
  Pose out;
  const auto mixBone = [&out, t](const Bone& from, const Bone& to, const std::string& name) {
    Bone& bone = out.At(name);
    bone.position = glm::mix(from.position, to.position, t);
    bone.rotation = glm::slerp(from.rotation, to.rotation, t);
    bone.scale = glm::mix(from.scale, to.scale, t);
    // A channel posed on either side counts as posed, so ApplyPose writes it during the whole
    // blend.
    bone.hasPosition = from.hasPosition || to.hasPosition;
    bone.hasRotation = from.hasRotation || to.hasRotation;
    bone.hasScale = from.hasScale || to.hasScale;
  };
  for (const Bone& from : a.bones_) {
    const Bone* to = b.Find(from.name);
    mixBone(from, to != nullptr ? *to : rest, from.name);
  }
  // The first loop covered the bones of a, shared ones included; this one adds those found only in
  // b.
  for (const Bone& to : b.bones_) {
    if (a.Find(to.name) == nullptr) mixBone(rest, to, to.name);
  }
  // A side without alpha counts as fully shown: 0.2 mixed with none at t = 0.5 gives 0.6. With no
  // alpha on either side the result has none, and ApplyPose can tell that nothing is fading.
  if (a.alpha_ || b.alpha_)
    out.alpha_ = glm::mix(a.alpha_.value_or(1.0f), b.alpha_.value_or(1.0f), t);
  return out;
}

// --- Stock clips -------------------------------------------------------------------------

ProceduralClip ProceduralClips::Still() { return {1.0f, true, {}}; }

ProceduralClip ProceduralClips::Idle(float period, const HumanoidNames& names) {
  return {period, true, [period, names](float time, Pose& pose) {
            // Both waves complete one turn per period, so the loop closes without a jump. The
            // cosine runs a quarter period apart from the breath: at time 0 the chest is neutral
            // while the head is already turned 2 degrees.
            const float breath = std::sin(TwoPi * time / period);
            const float drift = std::cos(TwoPi * time / period);
            pose.Rotate(names.spine, glm::vec3(1.5f * breath, 0.0f, 0.0f));
            pose.Scale(names.spine, glm::vec3(1.0f + 0.02f * breath, 1.0f + 0.01f * breath,
                                              1.0f + 0.02f * breath));
            pose.Rotate(names.head, glm::vec3(-1.0f * breath, 2.0f * drift, 0.0f));
            pose.Rotate(names.leftUpperArm, glm::vec3(0.0f, 0.0f, -2.0f * breath));
            pose.Rotate(names.rightUpperArm, glm::vec3(0.0f, 0.0f, 2.0f * breath));
          }};
}

ProceduralClip ProceduralClips::Walk(float period, const HumanoidNames& names) {
  // Rotations about x: a negative angle swings a hanging limb forward (+z).
  return {period, true, [period, names](float time, Pose& pose) {
            // At phase 0 the left knee is bent 40 degrees and the hips are 0.015 up. A quarter
            // period later the left thigh is 25 degrees forward, the right one 25 back, both knees
            // are straight and the hips are 0.015 down. Squaring pace gives two rises per cycle,
            // one for each step.
            const float phase = TwoPi * time / period;
            const float swing = std::sin(phase);  // > 0: left leg ahead
            const float pace = std::cos(phase);   // > 0: left leg moving forward
            pose.Rotate(names.leftUpperLeg, glm::vec3(-25.0f * swing, 0.0f, 0.0f));
            pose.Rotate(names.rightUpperLeg, glm::vec3(25.0f * swing, 0.0f, 0.0f));
            pose.Rotate(names.leftLowerLeg, glm::vec3(40.0f * std::max(0.0f, pace), 0.0f, 0.0f));
            pose.Rotate(names.rightLowerLeg, glm::vec3(40.0f * std::max(0.0f, -pace), 0.0f, 0.0f));
            // Arms swing against the leg of the same side: the left arm goes back as the left leg
            // goes forward.
            pose.Rotate(names.leftUpperArm, glm::vec3(20.0f * swing, 0.0f, 0.0f));
            pose.Rotate(names.rightUpperArm, glm::vec3(-20.0f * swing, 0.0f, 0.0f));
            pose.Rotate(names.leftLowerArm, glm::vec3(-15.0f, 0.0f, 0.0f));
            pose.Rotate(names.rightLowerArm, glm::vec3(-15.0f, 0.0f, 0.0f));
            // Highest as the legs pass each other, lowest with both feet down.
            pose.Translate(names.hips, glm::vec3(0.0f, 0.03f * (pace * pace - 0.5f), 0.0f));
            pose.Rotate(names.hips, glm::vec3(0.0f, 5.0f * swing, 0.0f));
            pose.Rotate(names.spine, glm::vec3(0.0f, -4.0f * swing, 0.0f));
          }};
}

ProceduralClip ProceduralClips::Fall(float seconds, float hipHeight, const HumanoidNames& names) {
  constexpr float LyingHeight = 0.12f;  // metres: a body's half thickness
  return {seconds, false, [seconds, hipHeight, names](float time, Pose& pose) {
            const float u = std::clamp(time / seconds, 0.0f, 1.0f);
            // Halfway through the time the fall is a quarter done: 22.5 of the 90 degrees. With a
            // hip height of 0.95 the hips end 0.83 lower, which leaves them at LyingHeight. The
            // clip does not loop, so the last pose is held.
            const float fall = u * u;  // speeds up as a falling body does
            pose.Rotate(names.hips, glm::vec3(-90.0f * fall, 0.0f, 0.0f));
            pose.Translate(names.hips, glm::vec3(0.0f, -(hipHeight - LyingHeight) * fall, 0.0f));
            pose.Rotate(names.leftUpperArm, glm::vec3(0.0f, 0.0f, -60.0f * fall));
            pose.Rotate(names.rightUpperArm, glm::vec3(0.0f, 0.0f, 60.0f * fall));
            pose.Rotate(names.head, glm::vec3(15.0f * fall, 0.0f, 0.0f));
          }};
}

ProceduralClip ProceduralClips::Sit(const HumanoidNames& names) {
  return {1.0f, true, [names](float, Pose& pose) {
            pose.Rotate(names.leftUpperLeg, glm::vec3(-90.0f, 0.0f, 0.0f));
            pose.Rotate(names.rightUpperLeg, glm::vec3(-90.0f, 0.0f, 0.0f));
            // Cancels the thigh's -90, so the shin hangs straight down again while the thigh
            // points forward.
            pose.Rotate(names.leftLowerLeg, glm::vec3(90.0f, 0.0f, 0.0f));
            pose.Rotate(names.rightLowerLeg, glm::vec3(90.0f, 0.0f, 0.0f));
            pose.Rotate(names.spine, glm::vec3(-8.0f, 0.0f, 0.0f));
            pose.Rotate(names.leftUpperArm, glm::vec3(-30.0f, 0.0f, 0.0f));
            pose.Rotate(names.rightUpperArm, glm::vec3(-30.0f, 0.0f, 0.0f));
            pose.Rotate(names.leftLowerArm, glm::vec3(-40.0f, 0.0f, 0.0f));
            pose.Rotate(names.rightLowerArm, glm::vec3(-40.0f, 0.0f, 0.0f));
          }};
}

ProceduralClip ProceduralClips::Fade(float from, float to, float seconds, bool scaleToo) {
  return {seconds, false, [from, to, seconds, scaleToo](float time, Pose& pose) {
            const float alpha = glm::mix(from, to, Smoothstep(time / seconds));
            pose.SetAlpha(alpha);
            // The empty name stands for the animator's own object (see FindBone), so the whole
            // object grows or shrinks with its alpha. A fade from 0 starts at scale 0.001.
            if (scaleToo) pose.Scale("", glm::vec3(std::max(alpha, MinScale)));
          }};
}

ProceduralClip ProceduralClips::AttentionPulse(float seconds, float amount) {
  return {seconds, false, [seconds, amount](float time, Pose& pose) {
            const float u = std::clamp(time / seconds, 0.0f, 1.0f);
            // Half a sine wave, so the scale starts and ends at 1 and peaks in the middle: an
            // amount of 0.2 reaches 1.2.
            pose.Scale("", glm::vec3(1.0f + amount * std::sin(std::numbers::pi_v<float> * u)));
          }};
}

ProceduralClip ProceduralClips::Swing(std::string bone, glm::vec3 axis, float degrees,
                                      float seconds) {
  // Normalized once here because angleAxis expects a unit axis. A zero axis has no direction and
  // must not be passed.
  const glm::vec3 unit = glm::normalize(axis);
  return {seconds, false, [bone = std::move(bone), unit, degrees, seconds](float time, Pose& pose) {
            const float angle = glm::radians(degrees * Smoothstep(time / seconds));
            pose.Rotate(bone, glm::angleAxis(angle, unit));
          }};
}

// --- Controller --------------------------------------------------------------------------

void AnimatorController::AddParameter(std::string name, AnimatorParameterType type,
                                      float defaultValue) {
  // Declaring a name again replaces the entry in place, so the indices of the other parameters do
  // not shift.
  for (Parameter& parameter : parameters_) {
    if (parameter.name == name) {
      parameter = {std::move(name), type, defaultValue};
      return;
    }
  }
  parameters_.push_back({std::move(name), type, defaultValue});
}

void AnimatorController::AddState(std::string name, ProceduralClip clip, float speed) {
  // A clip needs a positive length: Sample takes the time modulo it and normalizedTime divides by
  // it.
  if (clip.length <= 0.0f) clip.length = 1.0f;
  for (State& state : states_) {
    if (state.name == name) {
      state = {std::move(name), std::move(clip), speed};
      return;
    }
  }
  states_.push_back({std::move(name), std::move(clip), speed});
}

void AnimatorController::SetDefaultState(std::string_view name) {
  // An unknown name is ignored, so the state has to be added before it is made the default.
  if (const int index = FindState(name); index >= 0) defaultState_ = index;
}

void AnimatorController::AddTransition(AnimatorTransition transition) {
  // Declares parameters that the conditions use but nobody has added, with a type inferred from
  // the mode: Greater and Less make a Float, IfTrue and IfFalse a Bool. State names are not
  // checked here; TryTransition looks the target up each time and does not fire if it is missing.
  for (const AnimatorCondition& condition : transition.conditions) {
    if (FindParameter(condition.parameter) != nullptr) continue;
    using Mode = AnimatorCondition::Mode;
    const AnimatorParameterType type =
        condition.mode == Mode::Trigger ? AnimatorParameterType::Trigger
        : condition.mode == Mode::Greater || condition.mode == Mode::Less
            ? AnimatorParameterType::Float
            : AnimatorParameterType::Bool;
    AddParameter(condition.parameter, type);
  }
  transitions_.push_back(std::move(transition));
}

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const AnimatorController::Parameter* AnimatorController::FindParameter(
    std::string_view name) const {
  for (const Parameter& parameter : parameters_) {
    if (parameter.name == name) return &parameter;
  }
  return nullptr;
}

// Walks or idles by the "idle" flag, with quarter-second blends. "isDead" can break in from either
// state, even during a blend, and since no transition leaves "Dead" the body stays down until
// Play, CrossFade or a new controller moves it on.
AnimatorController AnimatorController::Pedestrian(const HumanoidNames& names) {
  AnimatorController controller;
  controller.AddParameter("idle", AnimatorParameterType::Bool);
  controller.AddParameter("isDead", AnimatorParameterType::Trigger);
  controller.AddState("Walk", ProceduralClips::Walk(1.0f, names));
  controller.AddState("Idle", ProceduralClips::Idle(4.0f, names));
  controller.AddState("Dead", ProceduralClips::Fall(0.8f, 0.95f, names));
  controller.AddTransition({"Walk", "Idle", {AnimatorCondition::IfTrue("idle")}, 0.25f});
  controller.AddTransition({"Idle", "Walk", {AnimatorCondition::IfFalse("idle")}, 0.25f});
  controller.AddTransition({AnyState, "Dead", {AnimatorCondition::Trigger("isDead")}, 0.1f});
  return controller;
}

AnimatorController AnimatorController::Door(std::string bone, float degrees, float seconds) {
  AnimatorController controller;
  controller.AddParameter("open", AnimatorParameterType::Bool);
  controller.AddState("Closed", ProceduralClips::Still());
  // The clip holds its last angle once the swing is done, so the door stays open as long as the
  // state lasts.
  controller.AddState("Open", ProceduralClips::Swing(std::move(bone), {0, 1, 0}, degrees, seconds));
  // Opening is the swing itself; closing fades the swing back out over the same time.
  controller.AddTransition({"Closed", "Open", {AnimatorCondition::IfTrue("open")}, 0.0f});
  // Closing blends toward an empty pose, which is the rest position. Setting "open" again during
  // the blend takes effect only when the blend has ended, as this is not an any-state transition.
  controller.AddTransition({"Open", "Closed", {AnimatorCondition::IfFalse("open")}, seconds});
  return controller;
}

AnimatorController AnimatorController::Attention(float seconds, float amount) {
  AnimatorController controller;
  controller.AddParameter("Animate", AnimatorParameterType::Trigger);
  controller.AddState("Idle", ProceduralClips::Still());
  controller.AddState("Pulse", ProceduralClips::AttentionPulse(seconds, amount));
  // The last value lets the trigger restart a pulse that is already running; without it the state
  // would refuse to enter itself.
  controller.AddTransition(
      {AnyState, "Pulse", {AnimatorCondition::Trigger("Animate")}, 0.0f, std::nullopt, true});
  // No condition, only an exit time of 1: the pulse leaves by itself after one full run.
  controller.AddTransition({"Pulse", "Idle", {}, 0.0f, 1.0f});
  return controller;
}

AnimatorController AnimatorController::FadeIn(std::string trigger, float seconds) {
  AnimatorController controller;
  controller.AddParameter(trigger, AnimatorParameterType::Trigger);
  controller.AddState("Shown", ProceduralClips::Still());
  // Once the fade is over "Shown" poses nothing, which ApplyPose turns into alpha 1 and rest
  // scale, the same values the fade ends on.
  controller.AddState("Fade", ProceduralClips::Fade(0.0f, 1.0f, seconds, true));
  controller.AddTransition(
      {AnyState, "Fade", {AnimatorCondition::Trigger(trigger)}, 0.0f, std::nullopt, true});
  controller.AddTransition({"Fade", "Shown", {}, 0.0f, 1.0f});
  return controller;
}

AnimatorController AnimatorController::Driver(const HumanoidNames& names) {
  AnimatorController controller;
  ProceduralClip sit = ProceduralClips::Sit(names);
  ProceduralClip idle = ProceduralClips::Idle(4.0f, names);
  // Both clips write into one pose: the spine leans back 8 degrees and the breathing turns it
  // around that lean. The state takes the idle clip's length so that the breathing loops cleanly.
  controller.AddState("Seated", {idle.length, true, [sit, idle](float time, Pose& pose) {
                                   sit.sample(time, pose);
                                   idle.sample(time, pose);
                                 }});
  return controller;
}

// --- Animator ----------------------------------------------------------------------------

void Animator::SetController(AnimatorController controller) {
  controller_ = std::move(controller);
  values_.clear();
  // One value per declared parameter, in the same order. The captured rest transforms are kept, so
  // a new controller poses the bones from the same rest as the old one.
  for (const auto& parameter : controller_.parameters()) values_.push_back(parameter.defaultValue);
  // No current state: the next Advance enters the default one.
  current_ = -1;
  next_ = -1;
  frozen_.reset();
}

// Finds a parameter's index. With declare set, an unknown name is added and warned about once, so
// the result is a valid index and the setters use it without a check; otherwise it is -1. The type
// matters only when adding, since all values are stored as floats.
int Animator::ParameterIndex(std::string_view parameter, AnimatorParameterType type, bool declare) {
  const auto& parameters = controller_.parameters();
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == parameter) return static_cast<int>(i);
  }
  if (!declare) return -1;
  if (std::find(warned_.begin(), warned_.end(), parameter) == warned_.end()) {
    warned_.emplace_back(parameter);
    Log::Warning("animator: parameter \"" + std::string(parameter) +
                 "\" does not exist; adding it");
  }
  controller_.AddParameter(std::string(parameter), type);
  // Must grow together with the controller's list, or later indices would point at the wrong
  // value.
  values_.push_back(0.0f);
  return static_cast<int>(values_.size()) - 1;
}

void Animator::SetBool(std::string_view parameter, bool value) {
  values_[static_cast<std::size_t>(ParameterIndex(parameter, AnimatorParameterType::Bool, true))] =
      value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view parameter) const { return GetFloat(parameter) != 0.0f; }

// The trigger stays set until a transition that tests it fires or ResetTrigger clears it, so one
// set while no transition can use it is kept for later.
void Animator::SetTrigger(std::string_view parameter) {
  values_[static_cast<std::size_t>(
      ParameterIndex(parameter, AnimatorParameterType::Trigger, true))] = 1.0f;
}

void Animator::ResetTrigger(std::string_view parameter) {
  const int index = ParameterIndex(parameter, AnimatorParameterType::Trigger, false);
  if (index >= 0) values_[static_cast<std::size_t>(index)] = 0.0f;
}

bool Animator::IsTriggerSet(std::string_view parameter) const { return GetBool(parameter); }

void Animator::SetFloat(std::string_view parameter, float value) {
  values_[static_cast<std::size_t>(ParameterIndex(parameter, AnimatorParameterType::Float, true))] =
      value;
}

// An unknown name reads as 0 without a warning and without being declared.
float Animator::GetFloat(std::string_view parameter) const {
  const auto& parameters = controller_.parameters();
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == parameter) return values_[i];
  }
  return 0.0f;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  const int index = controller_.FindState(state);
  if (index < 0) {
    Log::Warning("animator: no state \"" + std::string(state) + "\"");
    return;
  }
  // Cuts straight to the state and drops a running cross-fade. A normalizedTime of 0.5 in a
  // 4-second clip starts at 2 seconds.
  current_ = index;
  currentTime_ = normalizedTime * controller_.states()[static_cast<std::size_t>(index)].clip.length;
  next_ = -1;
  frozen_.reset();
}

void Animator::CrossFade(std::string_view state, float seconds) {
  const int index = controller_.FindState(state);
  if (index < 0) {
    Log::Warning("animator: no state \"" + std::string(state) + "\"");
    return;
  }
  // Before the first Advance there is no current state, so the default one serves as the pose to
  // fade from.
  if (current_ < 0) current_ = controller_.defaultState();
  StartTransition(index, seconds);
}

const std::string& Animator::currentStateName() const {
  static const std::string none;
  return current_ >= 0 ? controller_.states()[static_cast<std::size_t>(current_)].name : none;
}

const std::string& Animator::nextStateName() const {
  static const std::string none;
  return next_ >= 0 ? controller_.states()[static_cast<std::size_t>(next_)].name : none;
}

// Counts whole runs of the clip and keeps growing for loops: 2.5 is the middle of the third run.
// Exit times compare against this, so an exit time of 1 means after one full run.
float Animator::normalizedTime() const {
  if (current_ < 0) return 0.0f;
  return currentTime_ / controller_.states()[static_cast<std::size_t>(current_)].clip.length;
}

void Animator::Update() { Advance(unscaledTime_ ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void Animator::Advance(float dt) {
  const auto& states = controller_.states();
  if (states.empty()) return;
  if (!restCaptured_) CaptureRest();
  if (current_ < 0) {
    current_ = std::clamp(controller_.defaultState(), 0, static_cast<int>(states.size()) - 1);
    currentTime_ = 0.0f;
  }
  // speed_ scales everything, while a state's own speed scales only its clip. With dt 0.1, speed_
  // 2 and a state speed of 0.5 the clip moves 0.1 and the fade 0.2.
  dt *= speed_;
  currentTime_ += dt * states[static_cast<std::size_t>(current_)].speed;
  if (next_ >= 0) {
    nextTime_ += dt * states[static_cast<std::size_t>(next_)].speed;
    fadeElapsed_ += dt;
    // The target takes over with the time it has already played, so its motion goes on without a
    // jump.
    if (fadeElapsed_ >= fadeDuration_) {
      current_ = next_;
      currentTime_ = nextTime_;
      next_ = -1;
      frozen_.reset();
    }
  }
  // Tested after the clocks move and before posing, so a transition started now already shows in
  // this frame's pose.
  CheckTransitions();
  ApplyPose(CurrentPose(), thin_);
}

bool Animator::ThinPoses() {
  Engine* engine = Engine::Current();
  // With nobody to see the picture, only bones that some component depends on need posing. Without
  // an engine every bone is posed.
  return engine != nullptr && engine->appInfo().headless && engine->settings().optimisations();
}

// True when a component on this object or anywhere below it follows the pose. Descendants count
// because a parent's transform moves them too.
bool Animator::SubtreeFollowsPose(const GameObject& object) {
  for (const auto& component : object.components()) {
    if (component->followsPose()) return true;
  }
  for (const auto& child : object.children()) {
    if (SubtreeFollowsPose(*child)) return true;
  }
  return false;
}

Animator::Rest Animator::MakeRest(GameObject& object) const {
  const Transform& t = object.transform;
  Rest rest{&object, t.localPosition(), t.localRotation(), t.localScale()};
  // The subtree is searched only when thinning is on; otherwise every bone counts as followed.
  rest.followsPose = !thin_ || SubtreeFollowsPose(object);
  return rest;
}

bool Animator::Holds(const AnimatorCondition& condition) const {
  const float value = GetFloat(condition.parameter);
  switch (condition.mode) {
    case AnimatorCondition::Mode::IfTrue:
    case AnimatorCondition::Mode::Trigger:
      return value != 0.0f;
    case AnimatorCondition::Mode::IfFalse:
      return value == 0.0f;
    case AnimatorCondition::Mode::Greater:
      return value > condition.threshold;
    case AnimatorCondition::Mode::Less:
      return value < condition.threshold;
  }
  return false;
}

void Animator::CheckTransitions() {
  // Any-state transitions go first and may interrupt a cross-fade. The first transition that fires
  // ends the search, so at most one starts per Advance, and among equals the one added first wins.
  for (const AnimatorTransition& transition : controller_.transitions()) {
    if (transition.from == AnimatorController::AnyState && TryTransition(transition)) return;
  }
  // A cross-fade runs to its end unless an any-state transition breaks in.
  if (next_ >= 0) return;
  for (const AnimatorTransition& transition : controller_.transitions()) {
    if (transition.from == currentStateName() && TryTransition(transition)) return;
  }
}

bool Animator::TryTransition(const AnimatorTransition& transition) {
  const int target = controller_.FindState(transition.to);
  if (target < 0) return false;
  // With neither a condition nor an exit time there is nothing to wait for, so such a transition
  // is treated as inactive.
  if (transition.conditions.empty() && !transition.exitTime) return false;
  // During a cross-fade the state being entered counts as the present one. Without this an
  // any-state transition could restart its own fade while its condition held.
  const bool there = next_ >= 0 ? target == next_ : target == current_;
  if (there && !transition.canTransitionToSelf) return false;
  if (transition.exitTime && normalizedTime() < *transition.exitTime) return false;
  for (const AnimatorCondition& condition : transition.conditions) {
    if (!Holds(condition)) return false;
  }
  // Triggers are used up only once all conditions hold. Clearing them inside the loop above would
  // lose a trigger when a later condition failed.
  for (const AnimatorCondition& condition : transition.conditions) {
    if (condition.mode == AnimatorCondition::Mode::Trigger) ResetTrigger(condition.parameter);
  }
  StartTransition(target, transition.duration);
  return true;
}

void Animator::StartTransition(int target, float duration, float startTime) {
  // No duration means a cut: the target becomes current at once and no fade is left running.
  if (duration <= 0.0f) {
    current_ = target;
    currentTime_ = startTime;
    next_ = -1;
    frozen_.reset();
    return;
  }
  if (next_ >= 0) {
    // Breaking into a cross-fade: fade on from wherever the blend had got to.
    frozen_ = CurrentPose();
    // Must come after CurrentPose, which still reads the old pair of states. From here the source
    // is the frozen pose, which no longer moves, and the interrupted target is reported as the
    // current state.
    current_ = next_;
    currentTime_ = nextTime_;
  } else {
    frozen_.reset();
  }
  next_ = target;
  nextTime_ = startTime;
  fadeElapsed_ = 0.0f;
  fadeDuration_ = duration;
}

Pose Animator::Sample(int state, float time) const {
  const ProceduralClip& clip = controller_.states()[static_cast<std::size_t>(state)].clip;
  // A loop wraps, so 4.5 seconds in a 4-second clip reads 0.5, and negative times read the start.
  // Other clips hold their first or last pose outside their length.
  const float local = clip.loop ? std::fmod(std::max(time, 0.0f), clip.length)
                                : std::clamp(time, 0.0f, clip.length);
  Pose pose;
  if (clip.sample) clip.sample(local, pose);
  return pose;
}

Pose Animator::CurrentPose() const {
  // Needs a current state, which Advance and CrossFade set beforehand. frozen_ holds a pose only
  // while a fade runs; every place that ends the fade resets it.
  Pose source = frozen_ ? *frozen_ : Sample(current_, currentTime_);
  if (next_ < 0) return source;
  const float t =
      fadeDuration_ > 0.0f ? std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f) : 1.0f;
  return Pose::Blend(source, Sample(next_, nextTime_), t);
}

void Animator::ApplyPose(const Pose& pose, bool followingOnly) {
  // Marks the channels this pose uses, and the marks stay. A bone that a later state does not pose
  // is then still written, with no offset, and so returns to rest. Channels never posed are left
  // to other code. This loop may add entries to rests_, so it ends before the next one walks them.
  for (const Pose::Bone& bone : pose.bones()) {
    Rest* rest = RestFor(bone.name);
    if (rest == nullptr) continue;
    rest->writesPosition = rest->writesPosition || bone.hasPosition;
    rest->writesRotation = rest->writesRotation || bone.hasRotation;
    rest->writesScale = rest->writesScale || bone.hasScale;
  }
  static const Pose::Bone restOffsets;
  for (auto& [boneName, rest] : rests_) {
    if (!rest.writesPosition && !rest.writesRotation && !rest.writesScale) continue;
    if (followingOnly && !rest.followsPose) continue;
    GameObject* object = rest.object.get();
    if (object == nullptr) continue;
    const Pose::Bone* found = pose.Find(boneName);
    const Pose::Bone& offsets = found != nullptr ? *found : restOffsets;
    Transform& transform = object->transform;
    if (rest.writesPosition) transform.SetLocalPosition(rest.position + offsets.position);
    if (rest.writesRotation) transform.SetLocalRotation(rest.rotation * offsets.rotation);
    if (rest.writesScale) transform.SetLocalScale(rest.scale * offsets.scale);
  }
  // Once anything has faded, a state without alpha means fully shown.
  const std::optional<float> alpha = lastAlpha_ ? pose.alpha().value_or(1.0f) : pose.alpha();
  // Listeners are told only when the value changes. An animator whose clips set no alpha never
  // calls them.
  if (alpha && alpha != lastAlpha_) {
    lastAlpha_ = alpha;
    alphaChanged_.Invoke(*alpha);
  }
}

Animator::Rest* Animator::RestFor(const std::string& bone) {
  if (auto found = rests_.find(bone); found != rests_.end()) return &found->second;
  // A bone made after the animator first ran rests where it is when first animated.
  GameObject* object = FindBone(bone);
  if (object == nullptr) return nullptr;
  // Only bones that were found are stored, so a missing one is searched for again at each pose and
  // picked up once it exists.
  return &rests_.emplace(bone, MakeRest(*object)).first->second;
}

GameObject* Animator::FindBone(const std::string& bone) const {
  if (bone.empty()) return &gameObject();
  return FindDescendant(gameObject(), bone);
}

void Animator::CaptureRest() {
  // Every bone rests where it is now, before anything (IK in LateUpdate) has moved it.
  restCaptured_ = true;
  // Set before the MakeRest calls below, which read it. It is decided once and not looked at again
  // in later frames.
  thin_ = ThinPoses();
  rests_.emplace("", MakeRest(gameObject()));
  CaptureRestBelow(gameObject());
}

void Animator::CaptureRestBelow(GameObject& parent) {
  for (const auto& child : parent.children()) {
    // The first bone of a name in depth-first order is the one FindBone answers.
    rests_.emplace(child->name, MakeRest(*child));
    CaptureRestBelow(*child);
  }
}

// Searches depth first, a child before its own children and those before its next sibling, the
// same order as CaptureRestBelow. Both must agree on which of several bones with one name is
// meant.
GameObject* Animator::FindDescendant(const GameObject& parent, const std::string& bone) {
  for (const auto& child : parent.children()) {
    if (child->name == bone) return child.get();
    if (GameObject* found = FindDescendant(*child, bone)) return found;
  }
  return nullptr;
}

}  // namespace trailhead::engine
