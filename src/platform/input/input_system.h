#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_sensor.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/input/event_listener.h"
#include "platform/input/input.h"

namespace trailhead::input {

/// Fills the input state at the start of every frame from SDL, and is the game's only SDL
/// event pump: `BeginFrame` clears the one-frame state, polls every pending event, applies
/// it, and hands it to the listeners (the window takes resize, close and F11 from there).
///
/// What it reads:
/// - Keyboard by scancode; key repeats do not count as presses. Losing window focus
///   releases everything held, so no key sticks.
/// - Mouse position and buttons in window pixels (points scaled to the drawable on high-DPI
///   windows). SDL's touch-to-mouse events drive button 0 from the first finger.
/// - Touch: SDL finger events, normalised coordinates scaled by `engine.display().window`.
/// - Gamepads through SDL's game-controller layer, opened as they are added: left stick with
///   a dead zone of 0.15 (rescaled to stay continuous), triggers (dead zone 0.05) as
///   throttle = right minus left, buttons by SDL_GameControllerButton index. With several
///   pads the strongest input wins.
/// - The accelerometer through SDL's sensor API when the device has one, converted to g in
///   the engine's convention (a device upright and still reads (0, -1, 0)).
/// - Desktop tilt emulation, used while no accelerometer has reported: Q tilts left, E tilts
///   right (else the gamepad's left stick does), easing to at most 35° about the screen's
///   normal at 3 full swings per second and back to level when let go; the reading is
///   (sin a, -cos a, 0), so `acceleration().x` goes from -0.57 to 0.57.
/// - In a browser, the page's deviceorientation events (a phone's browser has no SDL sensor):
///   the latest angles become the gravity of `GravityFromOrientation`, in the frame of the
///   screen as the page shows it, and turn the emulation off as a sensor would. Events
///   without angles (a desktop browser saying once that it has none) are ignored.
/// - SDL_QUIT (last window closed, Ctrl+C) asks the engine to quit, unless turned off.
///
/// SDL is started with events, game controllers and sensors (never video, so headless runs
/// work). If that fails it tries events alone; if that fails too it logs and keeps a zero
/// state. The owner keeps it alive, adds it with `engine.AddSystem(&input)` and removes it
/// before destroying it. While alive its state is the one `Input` reads. Main thread only.
/// Gravity in g, in the engine's device frame (x right, y up, z out of the screen), of a
/// device at the W3C deviceorientation angles `beta` (about its x axis) and `gamma` (about its
/// y axis), degrees, seen on a screen turned `screenAngle` degrees counter-clockwise from the
/// device's natural orientation (the page's screen.orientation.angle: 90 for a phone held in
/// landscape with its top to the left). Flat on a table: (0, 0, -1); upright in its natural
/// orientation: (0, -1, 0). Any thread.
glm::vec3 GravityFromOrientation(float beta, float gamma, float screenAngle);

class InputSystem : public engine::FrameSystem {
 public:
  using Listener = std::function<void(const SDL_Event&)>;

  static constexpr float StickDeadZone = 0.15f;
  static constexpr float TriggerDeadZone = 0.05f;
  static constexpr float EmulatedTiltDegrees = 35.0f;
  static constexpr float EmulatedTiltRate = 3.0f;  // full tilts per second

  /// Starts SDL's input subsystems and binds `Input` to this system's state.
  explicit InputSystem(engine::Engine& engine);
  /// Closes the gamepads and the sensor, releases SDL's input subsystems, unbinds `Input`.
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  /// Adds a listener for every polled event, in the order added; returns an id for
  /// RemoveListener. Either listener interface plugs in through a lambda.
  int AddListener(Listener listener);
  /// Adds an EventListener that the caller keeps alive until it is removed.
  int AddListener(EventListener& listener);
  void RemoveListener(int id);

  /// Clears the one-frame state, pumps SDL, then moves the smoothed axes and the tilt
  /// emulation on by the frame's unscaled delta.
  void BeginFrame() override;
  /// Applies one event to the state as the pump does, without forwarding it. Tests and
  /// replays use it.
  void Apply(const SDL_Event& event);

  /// The state `Input` reads while this system is alive.
  InputState& state() { return state_; }
  /// Whether SDL's event queue is running (false: the zero state only).
  bool sdlReady() const { return sdlFlags_ != 0; }
  /// True once a real accelerometer has reported; the emulation is off from then on.
  bool accelerometerFromSensor() const { return sensorSeen_; }
  /// Gamepads opened and not removed.
  int gamepadCount() const { return static_cast<int>(controllers_.size()); }
  /// Whether SDL_QUIT asks the engine to quit (default true).
  void SetQuitOnQuitEvent(bool quit) { quitOnQuitEvent_ = quit; }

 private:
  struct Pad {
    std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
    std::array<bool, 32> buttons{};
  };

  void ApplyKey(const SDL_KeyboardEvent& key);
  void ApplyMouseButton(const SDL_MouseButtonEvent& button, bool down);
  void ApplyFinger(const SDL_TouchFingerEvent& finger);
  void ApplyControllerDevice(const SDL_ControllerDeviceEvent& device);
  void ApplySensor(const SDL_SensorEvent& sensor);
  void ReleaseEverything();
  void CombinePads();
  void UpdateTiltEmulation(float dt);
  glm::vec2 PixelScale(std::uint32_t windowId) const;
  int FingerIdFor(SDL_FingerID finger);

  engine::Engine& engine_;
  InputState state_;
  engine::Event<const SDL_Event&> listeners_;
  std::uint32_t sdlFlags_ = 0;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  std::map<SDL_JoystickID, Pad> pads_;
  std::map<SDL_FingerID, int> fingers_;
  SDL_Sensor* accelerometer_ = nullptr;
  bool sensorSeen_ = false;
  float tilt_ = 0.0f;  // -1..1 of the emulated maximum
  bool quitOnQuitEvent_ = true;
};

}  // namespace trailhead::input
