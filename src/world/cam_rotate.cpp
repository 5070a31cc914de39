#include "world/cam_rotate.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"

namespace trailhead::world {

void CamRotate::Update() {
  const float dt = engine::Time::deltaTime();
  if (camObj && target) {
    engine::Transform& pivot = camObj->transform;
    pivot.SetRotation(glm::slerp(pivot.rotation(), target->transform.rotation(),
                                 std::clamp(dt * 10.0f, 0.0f, 1.0f)));
  }
  const glm::vec2 pointer = input::Input::mousePosition();
  if (input::Input::GetMouseButtonDown(0)) {
    prevPos_ = pointer;
  } else if (input::Input::GetMouseButton(0)) {
    Turn((pointer.x - prevPos_.x) / 5.0f);
    prevPos_ = pointer;
  } else {
    Turn(speed * dt);
  }
}

void CamRotate::Turn(float degrees) {
  if (target) target->transform.Rotate({0.0f, degrees, 0.0f});
}

}  // namespace trailhead::world
