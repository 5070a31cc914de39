/*
 * Moves the camera from the held keys, then turns it from the right-button drag. The move covers
 * the real time since the stamp in `t_`, while the look is measured from the pointer position and
 * angles stored when the button went down, not from frame to frame.
 */
#include "world/camera_fly_controller.h"

#include <SDL2/SDL_scancode.h>

#include "platform/engine/display.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"

namespace trailhead::world {
namespace {

using input::Input;

// Opposite keys cancel out and the two keys of one side add up, so the result runs from -2 to 2.
float KeyAxis(SDL_Scancode plusA, SDL_Scancode plusB, SDL_Scancode minusA, SDL_Scancode minusB) {
  float value = 0.0f;
  if (Input::GetKey(plusA)) value += 1.0f;
  if (Input::GetKey(plusB)) value += 1.0f;
  if (Input::GetKey(minusA)) value -= 1.0f;
  if (Input::GetKey(minusB)) value -= 1.0f;
  return value;
}

}  // namespace

void CameraFlyController::Awake() { t_ = engine::Time::realtimeSinceStartup(); }

void CameraFlyController::OnEnable() { t_ = engine::Time::realtimeSinceStartup(); }

void CameraFlyController::Update() {
  Move();
  Look();
}

void CameraFlyController::Move() {
  const glm::vec3 direction{
      KeyAxis(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT, SDL_SCANCODE_A, SDL_SCANCODE_LEFT),
      KeyAxis(SDL_SCANCODE_E, SDL_SCANCODE_SPACE, SDL_SCANCODE_Q, SDL_SCANCODE_C),
      KeyAxis(SDL_SCANCODE_W, SDL_SCANCODE_UP, SDL_SCANCODE_S, SDL_SCANCODE_DOWN)};
  const float now = engine::Time::realtimeSinceStartup();
  const float elapsed = now - t_;
  // Stamped even when no key is held; otherwise the first key press would move the camera by the
  // whole idle time.
  t_ = now;
  const float boost = Input::GetKey(SDL_SCANCODE_LSHIFT) ? 2.0f : 1.0f;
  transform().Translate(direction * speed * elapsed * boost);
}

void CameraFlyController::Look() {
  const glm::vec2 pointer = Input::mousePosition();
  // The anchor for the whole drag: later frames add the total pointer offset to these angles, so
  // rounding does not pile up.
  if (Input::GetMouseButtonDown(1)) {
    mpStart_ = pointer;
    originalRotation_ = transform().localEulerAngles();
  }
  if (!Input::GetMouseButton(1)) return;
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  // Both sizes are divisors below.
  if (width <= 0.0f || height <= 0.0f) return;
  // A full screen width or height is one whole turn: on a 1920 wide screen, 480 to the right of
  // the anchor adds 480 / 1920 * 360 = 90 degrees of yaw. Roll stays as it was.
  transform().SetLocalEulerAngles({originalRotation_.x + (mpStart_.y - pointer.y) / height * 360.0f,
                                   originalRotation_.y + (pointer.x - mpStart_.x) / width * 360.0f,
                                   originalRotation_.z});
}

}  // namespace trailhead::world
