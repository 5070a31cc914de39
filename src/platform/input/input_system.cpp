/*
 * Turns SDL's event queue into one input state per frame. BeginFrame clears the one-frame flags,
 * then passes each polled event to Apply and after that to the listeners, so a listener sees a
 * state that already includes the event. Once the queue is empty the gamepads are merged, and the
 * tilt emulation runs last because it reads the merged stick. Held flags last across frames, and
 * key and mouse edges are found by comparing an event with them. Gamepads are kept by SDL instance
 * id, and SDL's finger ids are mapped to small numbers.
 */
#include "platform/input/input_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace trailhead::input {
namespace {

constexpr std::uint32_t FullFlags = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;

// SDL returns an empty string when no error is set, so the fallback keeps the log messages from
// ending in empty brackets.
std::string SdlError() {
  const char* error = SDL_GetError();
  return error != nullptr && *error != '\0' ? error : "unknown error";
}

// 0 left, 1 right, 2 middle, as the facade numbers them; -1 for the rest.
int ButtonIndex(Uint8 sdlButton) {
  // SDL numbers the middle button 2 and the right one 3, so the two trade places here and the
  // value cannot just be shifted by one.
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// A Sint16 reaches -32768, which divided by 32767 is slightly below -1; the clamp brings it back
// into range.
float AxisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

// Rescaled past the dead zone so the output still starts from 0 at its edge.
float DeadZone(float value, float zone) {
  const float magnitude = std::fabs(value);
  if (magnitude <= zone) return 0.0f;
  // With a zone of 0.15, an input of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and a full 1 still
  // gives 1. The zone must stay below 1 or the division fails.
  return std::copysign((magnitude - zone) / (1.0f - zone), value);
}

// Compares sizes but returns the signed value: 0.4 against -0.7 gives -0.7. On a tie the first
// argument stays.
float Stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

float MoveToward(float value, float target, float maxStep) {
  // Landing exactly on the target within the last step keeps the value from swinging back and
  // forth around it.
  if (std::fabs(target - value) <= maxStep) return target;
  return value + std::copysign(maxStep, target - value);
}

#ifdef __EMSCRIPTEN__
// clang-format off
// The page keeps the latest angles until the next frame takes them; screen.orientation is
// read with each event, so that turning the phone over turns the frame with it.
EM_JS(void, ListenToDeviceOrientation, (), {
  if (Module.trailheadOrientationListener) return;
  Module.trailheadOrientationListener = (event) => {
    if (typeof event.beta !== "number" || typeof event.gamma !== "number") return;
    const screenAngle = screen.orientation ? screen.orientation.angle : Number(window.orientation || 0);
    Module.trailheadOrientation = [event.beta, event.gamma, screenAngle];
  };
  window.addEventListener("deviceorientation", Module.trailheadOrientationListener);
});
// Hands over a reading once and clears it, so a frame without a new event gets 0 and leaves
// `angles` untouched. The pointer is a byte address in the heap, and the shift by 2 turns it into
// an index of 4-byte floats.
EM_JS(int, TakeDeviceOrientation, (float* angles), {
  const reading = Module.trailheadOrientation;
  if (!reading) return 0;
  Module.trailheadOrientation = null;
  HEAPF32.set(reading, angles >> 2);
  return 1;
});
// clang-format on
#endif

}  // namespace

glm::vec3 GravityFromOrientation(float beta, float gamma, float screenAngle) {
  // The device is the world turned by alpha about z, then beta about x, then gamma about y;
  // the world's up, seen from the device, is the bottom row of that rotation, and gravity is
  // its opposite (alpha, a turn about the vertical, changes nothing).
  const float b = glm::radians(beta);
  const float g = glm::radians(gamma);
  // The result has length 1 for any pair of angles, that is, exactly 1 g. Beta 0 and gamma -90
  // give (-1, 0, 0): the phone stands on its left edge.
  const glm::vec3 device(std::sin(g) * std::cos(b), -std::sin(b), -std::cos(g) * std::cos(b));
  // The screen's axes are the device's turned by the screen's angle about z.
  const float s = glm::radians(screenAngle);
  // For that phone the screen angle is 90, so x becomes 0 and y becomes sin(90°) * -1 = -1:
  // gravity points down the screen as the user sees it.
  return {std::cos(s) * device.x - std::sin(s) * device.y,
          std::sin(s) * device.x + std::cos(s) * device.y, device.z};
}

InputSystem::InputSystem(engine::Engine& engine) : engine_(engine) {
  // The accelerometer comes through the sensor API; as a joystick it would also show up as
  // a gamepad candidate.
  SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
  // sdlFlags_ records just what was started. It stays 0 when both attempts fail, which makes
  // BeginFrame skip polling, and the destructor quits the same set.
  if (SDL_InitSubSystem(FullFlags) == 0) {
    sdlFlags_ = FullFlags;
  } else {
    engine::Log::Warning("input: SDL game controllers or sensors unavailable (" + SdlError() +
                         "); keys and pointer only");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
      sdlFlags_ = SDL_INIT_EVENTS;
    } else {
      engine::Log::Warning("input: SDL events unavailable (" + SdlError() + "); no input");
    }
  }
  if ((sdlFlags_ & SDL_INIT_SENSOR) != 0) {
    // The type is asked by device index, before anything is opened. A sensor that fails to open
    // leaves the pointer null, so the loop goes on to the next one.
    for (int i = 0; i < SDL_NumSensors() && accelerometer_ == nullptr; ++i) {
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(i);
    }
  }
#ifdef __EMSCRIPTEN__
  // The listener belongs to the page and outlives this object; a second system finds it in place
  // and does not add another.
  ListenToDeviceOrientation();
#endif
  Input::Bind(&state_);
}

InputSystem::~InputSystem() {
  // Another system may have bound its own state in the meantime, and that binding must survive
  // this destructor.
  if (&Input::state() == &state_) Input::Bind(nullptr);
  // Controllers and the sensor are closed while their subsystems still run; quitting first would
  // leave these handles invalid.
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  if (accelerometer_ != nullptr) SDL_SensorClose(accelerometer_);
  if (sdlFlags_ != 0) SDL_QuitSubSystem(sdlFlags_);
}

int InputSystem::AddListener(Listener listener) {
  return listeners_.AddListener(std::move(listener));
}

int InputSystem::AddListener(EventListener& listener) {
  return listeners_.AddListener(
      [&listener](const SDL_Event& event) { listener.HandleEvent(event); });
}

void InputSystem::RemoveListener(int id) { listeners_.RemoveListener(id); }

void InputSystem::BeginFrame() {
  state_.BeginFrame();
  if (sdlReady()) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      Apply(event);
      listeners_.Invoke(event);
    }
  }
  state_.MarkPolled();
  // Merging once after the queue is drained uses the final value of each axis in this frame. It
  // has to come before UpdateTiltEmulation, which takes gamepadSteer as its target.
  CombinePads();
  // The unscaled delta keeps the axes and the tilt moving while game time is slowed or stopped.
  const float dt = engine_.clock().unscaledDeltaTime;
  state_.UpdateAxes(dt);
#ifdef __EMSCRIPTEN__
  if (float angles[3]; TakeDeviceOrientation(angles) != 0) {
    // Done before UpdateTiltEmulation, so that sensorSeen_ is already set and the emulation cannot
    // overwrite this reading in the same frame.
    state_.acceleration = GravityFromOrientation(angles[0], angles[1], angles[2]);
    sensorSeen_ = true;
  }
#endif
  UpdateTiltEmulation(dt);
}

void InputSystem::Apply(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      ApplyKey(event.key);
      break;
    case SDL_MOUSEMOTION: {
      // SDL gives the motion in window points, and the scale belongs to the window named in the
      // event. Several motions can arrive in one frame, so the delta is summed while the position
      // keeps the latest.
      const glm::vec2 scale = PixelScale(event.motion.windowID);
      state_.pointer = glm::vec2(event.motion.x, event.motion.y) * scale;
      state_.pointerDelta += glm::vec2(event.motion.xrel, event.motion.yrel) * scale;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      ApplyMouseButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      ApplyFinger(event.tfinger);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      ApplyControllerDevice(event.cdevice);
      break;
    case SDL_CONTROLLERAXISMOTION:
      // The axis number indexes a fixed array and must be checked first. Indexing pads_ creates a
      // zeroed entry for an unknown id, so events applied by hand work without an opened
      // controller.
      if (event.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
        pads_[event.caxis.which].axes[event.caxis.axis] = AxisValue(event.caxis.value);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const std::size_t button = event.cbutton.button;
      if (button >= state_.gamepadButtonHeld.size()) break;
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      Pad& pad = pads_[event.cbutton.which];
      // The edge is judged per pad, so pressing a button on one pad counts even while another pad
      // holds the same button. The held flags are not touched here; CombinePads rebuilds them from
      // the pads.
      if (down && !pad.buttons[button]) state_.gamepadButtonPressed[button] = true;
      pad.buttons[button] = down;
      break;
    }
    case SDL_SENSORUPDATE:
      ApplySensor(event.sensor);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything();
      break;
    case SDL_QUIT:
      if (quitOnQuitEvent_) engine_.RequestQuit();
      break;
    default:
      break;
  }
}

void InputSystem::ApplyKey(const SDL_KeyboardEvent& key) {
  const auto code = static_cast<std::size_t>(key.keysym.scancode);
  if (code >= state_.held.size()) return;
  if (key.type == SDL_KEYDOWN) {
    // A press needs both a non-repeat event and a key that was up. A quick tap inside one frame
    // leaves pressed and released set with held false, so it is not lost. A repeat still sets held
    // below, which restores a key that ReleaseEverything let go.
    if (key.repeat == 0 && !state_.held[code]) state_.pressed[code] = true;
    state_.held[code] = true;
  } else {
    if (state_.held[code]) state_.released[code] = true;
    state_.held[code] = false;
  }
}

void InputSystem::ApplyMouseButton(const SDL_MouseButtonEvent& button, bool down) {
  const int index = ButtonIndex(button.button);
  if (index < 0) return;
  const auto at = static_cast<std::size_t>(index);
  // The click carries its own position, so the pointer is right even if no motion event came
  // before it. The delta is left alone.
  state_.pointer = glm::vec2(button.x, button.y) * PixelScale(button.windowID);
  // Both edge tests read the old held flag, so they must run before it is overwritten.
  if (down && !state_.buttonHeld[at]) state_.buttonPressed[at] = true;
  if (!down && state_.buttonHeld[at]) state_.buttonReleased[at] = true;
  state_.buttonHeld[at] = down;
}

void InputSystem::ApplyFinger(const SDL_TouchFingerEvent& finger) {
  // SDL gives finger positions from 0 to 1; 0.5 on a window 1280 pixels wide becomes 640.
  const engine::Resolution window = engine_.display().window;
  const glm::vec2 position(finger.x * static_cast<float>(window.width),
                           finger.y * static_cast<float>(window.height));
  // Must be read before FingerIdFor, which adds the finger to the map and would make it look
  // known.
  const bool known = fingers_.contains(finger.fingerId);
  const int id = FingerIdFor(finger.fingerId);
  auto touch = std::find_if(state_.touches.begin(), state_.touches.end(), [id](const Touch& t) {
    return t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
  });
  if (!known || touch == state_.touches.end()) {
    // A finger first heard of through a motion or an up event also starts here. The push may move
    // the list's storage, so the iterator is taken again afterwards.
    state_.touches.push_back(Touch{id, position, glm::vec2(0.0f), TouchPhase::Began});
    touch = state_.touches.end() - 1;
  } else {
    // The delta is taken against the old position, before that is replaced, and adds up over
    // several motions in one frame.
    touch->deltaPosition += position - touch->position;
    touch->position = position;
    // A touch that began this frame keeps Began even if it has moved already, so readers do not
    // miss its start.
    if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
  }
  if (finger.type == SDL_FINGERUP) {
    // The ended touch stays in the list, while SDL's finger id is forgotten and a later contact
    // counts as new.
    touch->phase = TouchPhase::Ended;
    fingers_.erase(finger.fingerId);
  }
}

int InputSystem::FingerIdFor(SDL_FingerID finger) {
  if (auto found = fingers_.find(finger); found != fingers_.end()) return found->second;
  // The smallest id that no finger down and no touch still listed this frame uses.
  for (int id = 0;; ++id) {
    // Ended touches count as taken too: if finger 0 lifts and lands again within one frame, the
    // new touch gets 1, so the two are not mixed up. The loop ends because only finitely many ids
    // are in use.
    const bool taken = std::any_of(fingers_.begin(), fingers_.end(),
                                   [id](const auto& f) { return f.second == id; }) ||
                       std::any_of(state_.touches.begin(), state_.touches.end(),
                                   [id](const Touch& t) { return t.fingerId == id; });
    if (!taken) {
      fingers_[finger] = id;
      return id;
    }
  }
}

void InputSystem::ApplyControllerDevice(const SDL_ControllerDeviceEvent& device) {
  if (device.type == SDL_CONTROLLERDEVICEREMOVED) {
    // On removal `which` is the instance id, the key of both maps. Dropping the pad's entry also
    // lets go of its buttons and stick at the next CombinePads.
    if (auto found = controllers_.find(device.which); found != controllers_.end()) {
      SDL_GameControllerClose(found->second);
      controllers_.erase(found);
    }
    pads_.erase(device.which);
    return;
  }
  // For an added device, `which` is the device index, not yet an instance id.
  SDL_GameController* controller = SDL_GameControllerOpen(device.which);
  if (controller == nullptr) {
    engine::Log::Warning("input: gamepad " + std::to_string(device.which) +
                         " could not be opened (" + SdlError() + ")");
    return;
  }
  // Later axis, button and removal events name the instance id, so the maps use that and not the
  // device index.
  const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (controllers_.contains(instance)) {
    SDL_GameControllerClose(controller);  // SDL counts opens; keep one
    return;
  }
  controllers_[instance] = controller;
  // SDL may return null for the name, and building a string from null is not allowed.
  const char* name = SDL_GameControllerName(controller);
  engine::Log::Info(std::string("input: gamepad connected: ") +
                    (name != nullptr ? name : "unnamed"));
}

// A device at rest and upright sends about (0, 9.81, 0), which becomes (0, -1, 0) after the sign
// change and the division by standard gravity.
void InputSystem::ApplySensor(const SDL_SensorEvent& sensor) {
  // Updates from sensors we did not open (injected ones included) count as the
  // accelerometer unless SDL knows them to be something else.
  if (SDL_Sensor* source = SDL_SensorFromInstanceID(sensor.which);
      source != nullptr && SDL_SensorGetType(source) != SDL_SENSOR_ACCEL)
    return;
  // SDL reports the reaction to gravity in m/s² (upright: +y); the engine's convention is
  // in g with gravity itself (upright: -y).
  state_.acceleration = -glm::vec3(sensor.data[0], sensor.data[1], sensor.data[2]) /
                        static_cast<float>(SDL_STANDARD_GRAVITY);
  sensorSeen_ = true;
}

// Lets go of keys and mouse buttons as if each had come up, with a released edge for those that
// were held. Touches and pads keep their state.
void InputSystem::ReleaseEverything() {
  for (std::size_t i = 0; i < state_.held.size(); ++i) {
    if (state_.held[i]) state_.released[i] = true;
    state_.held[i] = false;
  }
  for (std::size_t i = 0; i < state_.buttonHeld.size(); ++i) {
    if (state_.buttonHeld[i]) state_.buttonReleased[i] = true;
    state_.buttonHeld[i] = false;
  }
}

// The two stick axes are chosen separately and may come from different pads, but each pad's
// triggers are subtracted before pads are compared. A right trigger at 0.525 alone gives (0.525 -
// 0.05) / 0.95 = 0.5.
void InputSystem::CombinePads() {
  glm::vec2 stick(0.0f);
  float throttle = 0.0f;
  // The flags are combined with "or" below, so they must start false or a released button would
  // stay held.
  state_.gamepadButtonHeld.fill(false);
  for (const auto& [id, pad] : pads_) {
    stick.x = Stronger(stick.x, DeadZone(pad.axes[SDL_CONTROLLER_AXIS_LEFTX], StickDeadZone));
    // SDL's stick y grows downward; the engine's axes grow upward.
    stick.y = Stronger(stick.y, -DeadZone(pad.axes[SDL_CONTROLLER_AXIS_LEFTY], StickDeadZone));
    const float right = DeadZone(pad.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT], TriggerDeadZone);
    const float left = DeadZone(pad.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT], TriggerDeadZone);
    throttle = Stronger(throttle, right - left);
    for (std::size_t b = 0; b < pad.buttons.size(); ++b)
      state_.gamepadButtonHeld[b] = state_.gamepadButtonHeld[b] || pad.buttons[b];
  }
  state_.gamepadStick = stick;
  state_.gamepadSteer = stick.x;
  state_.gamepadThrottle = throttle;
}

void InputSystem::UpdateTiltEmulation(float dt) {
  // An opened accelerometer stops the emulation even before its first event arrives.
  if (sensorSeen_ || accelerometer_ != nullptr) return;
  const bool left = state_.held[SDL_SCANCODE_Q];
  const bool right = state_.held[SDL_SCANCODE_E];
  // Q and E together cancel to 0. The stick counts only when neither key is down.
  float target = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  if (!left && !right) target = state_.gamepadSteer;
  // At 60 frames per second the step is 3 / 60 = 0.05, so level to full tilt takes about 20
  // frames.
  tilt_ = MoveToward(tilt_, target, EmulatedTiltRate * dt);
  const float angle = glm::radians(EmulatedTiltDegrees) * tilt_;
  state_.acceleration = glm::vec3(std::sin(angle), -std::cos(angle), 0.0f);
}

glm::vec2 InputSystem::PixelScale(std::uint32_t windowId) const {
  // Without video there is no window to ask. In this and the other fallback cases the scale is 1,
  // and the size check below prevents a division by zero.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return glm::vec2(1.0f);
  SDL_Window* window = SDL_GetWindowFromID(windowId);
  if (window == nullptr) return glm::vec2(1.0f);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (width <= 0 || height <= 0) return glm::vec2(1.0f);
  const engine::Resolution pixels = engine_.display().window;
  // A window of 1280 by 720 points drawn at 2560 by 1440 pixels gives (2, 2).
  return {static_cast<float>(pixels.width) / static_cast<float>(width),
          static_cast<float>(pixels.height) / static_cast<float>(height)};
}

}  // namespace trailhead::input
