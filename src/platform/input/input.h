#pragma once

#include <SDL2/SDL_scancode.h>

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace trailhead::input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};  // window pixels, origin top left, y down
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

/// This frame's input. The input system fills it at the start of each frame; tests may set it
/// directly. Main thread only.
struct InputState {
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

  /// Clears what lasts one frame (pressed, released, deltas); keeps what is held.
  void BeginFrame();
};

/// The game's view of input, read from the state the running input system fills.
class Input {
 public:
  static bool GetKey(SDL_Scancode key);
  static bool GetKeyDown(SDL_Scancode key);
  static bool GetKeyUp(SDL_Scancode key);
  static glm::vec2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  /// "Horizontal", "Vertical" (keys, arrows and WASD, and the gamepad), "Mouse X",
  /// "Mouse Y" (pointer motion this frame, in units of 1/20 of the pointer's pixels... scaled
  /// like the platform's mouse axes). -1..1 for the key axes. Unknown names read 0.
  static float GetAxis(const std::string& axisName);
  static int touchCount();
  static Touch GetTouch(int index);
  static glm::vec3 acceleration();

  /// The state that the facade reads; tests write it directly.
  static InputState& state();
  /// Makes `state` the one the facade reads (the input system's); nullptr: an idle state.
  static void Bind(InputState* state);
};

}  // namespace trailhead::input
