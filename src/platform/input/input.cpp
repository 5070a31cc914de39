/*
 * Holds the per-frame upkeep of the input state and the static queries that read it. A frame
 * starts with BeginFrame, which turns directly written keys and pointer moves into edges and
 * motion and clears the last frame's; events are applied next, then MarkPolled sets the new
 * baseline. UpdateAxes moves the smoothed key axes, which Axis combines with the gamepad at the
 * time of the query. Queries go to the bound state, or to a shared idle one.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

namespace trailhead::input {
namespace {

constexpr float MousePerPixel = 0.1f;

InputState*& Bound() {
  static InputState* bound = nullptr;
  return bound;
}

InputState& Idle() {
  static InputState idle;
  return idle;
}

// Lands exactly on the target once it is within one step, so the value neither overshoots nor
// jitters around it: 0.9 toward 1 with a step of 0.3 gives 1.
float MoveToward(float value, float target, float maxStep) {
  if (std::fabs(target - value) <= maxStep) return target;
  return value + std::copysign(maxStep, target - value);
}

float SmoothAxis(float value, float target, float dt) {
  // A reversal starts from 0, as a player expects when flicking from left to right.
  if (target != 0.0f && value != 0.0f && std::signbit(target) != std::signbit(value)) value = 0.0f;
  // The rate is per second: with dt 0.1 a step is 0.3, so 0.6 heading for -1 restarts at 0 and
  // ends the call at -0.3.
  const float rate = target != 0.0f ? InputState::AxisSensitivity : InputState::AxisGravity;
  return MoveToward(value, target, rate * dt);
}

// Compares magnitudes but keeps the sign: 0.3 and -0.8 give -0.8. A tie goes to the first
// argument, which for the axes is the keys.
float Stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

float GamepadVertical(const InputState& s) {
  return std::fabs(s.gamepadThrottle) >= std::fabs(s.gamepadStick.y) ? s.gamepadThrottle
                                                                     : s.gamepadStick.y;
}

bool Held(const InputState& s, SDL_Scancode key) { return s.held[static_cast<std::size_t>(key)]; }

float Axis(const std::string& name, bool raw) {
  const InputState& s = Input::state();
  if (name == "Horizontal") {
    const float keys = raw ? s.KeyAxisTarget().x : s.keyAxes.x;
    return Stronger(keys, s.gamepadSteer);
  }
  if (name == "Vertical") {
    const float keys = raw ? s.KeyAxisTarget().y : s.keyAxes.y;
    return Stronger(keys, GamepadVertical(s));
  }
  if (name == "Mouse X") return s.pointerDelta.x * MousePerPixel;
  // Pointer y grows downward, so the sign is flipped: 10 pixels up is a delta of -10 and reads as
  // 1.
  if (name == "Mouse Y") return -s.pointerDelta.y * MousePerPixel;
  return 0.0f;
}

template <std::size_t N>
bool Read(const std::array<bool, N>& values, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N &&
         values[static_cast<std::size_t>(index)];
}

}  // namespace

void InputState::BeginFrame() {
  for (std::size_t i = 0; i < held.size(); ++i) {
    // Must run before MarkPolled overwrites the baseline. If events were applied without a
    // MarkPolled after them, their edges would show up again here.
    pressed[i] = held[i] && !heldAtPoll_[i];
    released[i] = !held[i] && heldAtPoll_[i];
  }
  pointerDelta = pointer - pointerAtPoll_;
  MarkPolled();
  buttonPressed.fill(false);
  buttonReleased.fill(false);
  gamepadButtonPressed.fill(false);
  // An ended touch stays readable for the frame in which it ended and is dropped at the start of
  // the next.
  std::erase_if(touches, [](const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
  });
  for (Touch& touch : touches) {
    touch.phase = TouchPhase::Stationary;
    touch.deltaPosition = glm::vec2(0.0f);
  }
}

glm::vec2 InputState::KeyAxisTarget() const {
  const auto either = [this](SDL_Scancode a, SDL_Scancode b) {
    return Held(*this, a) || Held(*this, b);
  };
  const float right = either(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) ? 1.0f : 0.0f;
  const float left = either(SDL_SCANCODE_LEFT, SDL_SCANCODE_A) ? 1.0f : 0.0f;
  const float up = either(SDL_SCANCODE_UP, SDL_SCANCODE_W) ? 1.0f : 0.0f;
  const float down = either(SDL_SCANCODE_DOWN, SDL_SCANCODE_S) ? 1.0f : 0.0f;
  // Not normalized: up and right together give (1, 1), and each axis is then smoothed on its own.
  return {right - left, up - down};
}

void InputState::UpdateAxes(float dt) {
  const glm::vec2 target = KeyAxisTarget();
  keyAxes.x = SmoothAxis(keyAxes.x, target.x, dt);
  keyAxes.y = SmoothAxis(keyAxes.y, target.y, dt);
}

bool Input::GetKey(SDL_Scancode key) { return Read(state().held, key); }
bool Input::GetKeyDown(SDL_Scancode key) { return Read(state().pressed, key); }
bool Input::GetKeyUp(SDL_Scancode key) { return Read(state().released, key); }
glm::vec2 Input::mousePosition() { return state().pointer; }
bool Input::GetMouseButton(int button) { return Read(state().buttonHeld, button); }
bool Input::GetMouseButtonDown(int button) { return Read(state().buttonPressed, button); }
bool Input::GetMouseButtonUp(int button) { return Read(state().buttonReleased, button); }
float Input::GetAxis(const std::string& axisName) { return Axis(axisName, false); }
float Input::GetAxisRaw(const std::string& axisName) { return Axis(axisName, true); }
int Input::touchCount() { return static_cast<int>(state().touches.size()); }

Touch Input::GetTouch(int index) {
  const auto& touches = state().touches;
  if (index < 0 || static_cast<std::size_t>(index) >= touches.size()) return {};
  return touches[static_cast<std::size_t>(index)];
}

glm::vec3 Input::acceleration() { return state().acceleration; }

InputState& Input::state() { return Bound() != nullptr ? *Bound() : Idle(); }

// Only the pointer is kept, so the state must outlive its binding; bind nullptr before destroying
// it.
void Input::Bind(InputState* state) { Bound() = state; }

}  // namespace trailhead::input
