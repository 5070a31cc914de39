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
  const bool dragged = orbit && orbit->isDragging();
  const glm::vec2 pointer = input::Input::mousePosition();
  if (!dragged) {
    Turn(speed * dt);
  } else if (followed_) {
    Turn((pointer.x - prevPos_.x) / 5.0f);
  }
  // The drag's first frame only takes the pointer's place, so that the jeep does not jump by
  // the motion that came before the drag.
  if (dragged) prevPos_ = pointer;
  followed_ = dragged;
}

void CamRotate::Turn(float degrees) {
  if (target) target->transform.Rotate({0.0f, degrees, 0.0f});
}

}  // namespace trailhead::world
