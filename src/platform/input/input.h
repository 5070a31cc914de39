#pragma once

#include <SDL2/SDL_scancode.h>

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace trailhead::input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;               // small and stable while the finger is down; freed after it lifts
  glm::vec2 position{0.0f};       // window pixels, origin top left, y down
  glm::vec2 deltaPosition{0.0f};  // this frame's motion, pixels
  TouchPhase phase = TouchPhase::Began;
};

/// This frame's input. The input system fills it at the start of each frame; tests may set it
/// directly. Main thread only.
struct InputState {
  /// How fast the smoothed key axes move toward their target, and back to 0 when released,
  /// in units per second (full travel in a third of a second).
  static constexpr float AxisSensitivity = 3.0f;
  static constexpr float AxisGravity = 3.0f;

  std::array<bool, SDL_NUM_SCANCODES> held{};
  std::array<bool, SDL_NUM_SCANCODES> pressed{};   // went down this frame
  std::array<bool, SDL_NUM_SCANCODES> released{};  // went up this frame
  glm::vec2 pointer{0.0f};                         // window pixels, origin top left, y down
  glm::vec2 pointerDelta{0.0f};                    // this frame's motion, pixels
  std::array<bool, 3> buttonHeld{};                // 0 left (or first touch), 1 right, 2 middle
  std::array<bool, 3> buttonPressed{};
  std::array<bool, 3> buttonReleased{};
  std::vector<Touch> touches;
  glm::vec3 acceleration{0.0f, -1.0f, 0.0f};  // in g, device frame (x right, y up, z out)
  float gamepadSteer = 0.0f;                  // -1..1, left stick x
  float gamepadThrottle = 0.0f;               // -1..1, right trigger minus left trigger
  std::array<bool, 32> gamepadButtonHeld{};   // SDL_GameControllerButton indices
  std::array<bool, 32> gamepadButtonPressed{};
  glm::vec2 gamepadStick{0.0f};  // left stick after its dead zone, -1..1, y up
  /// The "Horizontal" (x) and "Vertical" (y) key axes as smoothed by `UpdateAxes`.
  glm::vec2 keyAxes{0.0f};

  /// Clears what lasts one frame (pressed, released, deltas, ended touches); keeps what is
  /// held. Touches still down become Stationary until they move again. A key whose `held`
  /// or a `pointer` that was written directly since the last poll (a test, the headless
  /// harness) gets its pressed or released edge, or its motion, here, as real events would
  /// have given them.
  void BeginFrame();
  /// Called once the frame's events are applied: what is held and where the pointer is now
  /// are the baseline for the next frame's directly written input.
  void MarkPolled() {
    heldAtPoll_ = held;
    pointerAtPoll_ = pointer;
  }
  /// Where the key axes head: -1, 0 or 1 on each, from the arrows and WASD (opposite keys
  /// cancel).
  glm::vec2 KeyAxisTarget() const;
  /// Moves `keyAxes` toward `KeyAxisTarget()` by `dt` seconds: at AxisSensitivity toward a
  /// held direction, at AxisGravity back to 0, snapping through 0 on a reversal. The input
  /// system calls it each frame; a test that sets `held` itself calls it too.
  void UpdateAxes(float dt);

 private:
  std::array<bool, SDL_NUM_SCANCODES> heldAtPoll_{};
  glm::vec2 pointerAtPoll_{0.0f};
};

/// The game's view of input, read from the state the running input system fills. Main thread
/// only.
class Input {
 public:
  /// Held now / went down this frame / went up this frame.
  static bool GetKey(SDL_Scancode key);
  static bool GetKeyDown(SDL_Scancode key);
  static bool GetKeyUp(SDL_Scancode key);
  /// Window pixels, origin top left, y down (the platform's convention, not y up).
  static glm::vec2 mousePosition();
  /// 0 left (touches drive it too), 1 right, 2 middle; anything else reads false.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  /// "Horizontal", "Vertical": -1..1, the stronger of the smoothed keys (arrows and WASD,
  /// see `InputState::UpdateAxes`) and the raw gamepad (left stick x; triggers or left stick
  /// y for vertical, up positive). "Mouse X", "Mouse Y": this frame's pointer motion × 0.1
  /// per pixel, right and up positive, unbounded. Unknown names read 0.
  static float GetAxis(const std::string& axisName);
  /// As GetAxis, but the keys' target (-1, 0, 1) instead of their smoothed value.
  static float GetAxisRaw(const std::string& axisName);
  static int touchCount();
  /// The touch at `index` (0..touchCount()-1); a default Touch outside that range.
  static Touch GetTouch(int index);
  /// In g, device frame; (0, -1, 0) for a device held upright and still. See InputSystem for
  /// the desktop emulation.
  static glm::vec3 acceleration();

  /// The state that the facade reads; tests write it directly.
  static InputState& state();
  /// Makes `state` the one the facade reads (the input system's); nullptr: an idle state.
  static void Bind(InputState* state);
};

}  // namespace trailhead::input
