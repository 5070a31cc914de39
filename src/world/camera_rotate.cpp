/*
 * While dragged, pointer motion changes the yaw and pitch; in either state the rotation is blended
 * toward those angles and the distance eased toward its goal. The position is derived last, from
 * the blended rotation and the eased distance, so the camera stays on its orbit while it is still
 * turning.
 */
#include "world/camera_rotate.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"

namespace trailhead::world {
namespace {

// Normalised linear blend along the shorter arc.
glm::quat Lerp(const glm::quat& from, glm::quat to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // A quaternion and its negative are the same rotation; flipping the sign when the dot product is
  // negative takes the shorter way round.
  if (glm::dot(from, to) < 0.0f) to = -to;
  return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace

float CameraRotate::ClampAngle(float angle, float low, float high) {
  // Only one turn is taken off: 370 becomes 10, but 800 becomes 440 and is then cut to `high`.
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, low, high);
}

void CameraRotate::OnEnable() { Init(); }

void CameraRotate::Init() {
  engine::Transform& self = transform();
  if (!targetObject) {
    engine::GameObject& made = engine::Engine::Current()->CreateObject("Cam Target");
    made.transform.SetPosition(self.position() + self.forward() * averageDistance);
    targetObject = &made;
  }
  // A drag that was under way when the camera was disabled does not carry on after it is enabled
  // again.
  isDragging_ = false;
  currentDistance_ = desiredDistance_ = averageDistance;
  rotation_ = currentRotation_ = desiredRotation_ = self.rotation();
  Place();
}

void CameraRotate::LateUpdate() {
  engine::Transform& self = transform();
  const float low = static_cast<float>(yMinLimit);
  const float high = static_cast<float>(yMaxLimit);
  if (isDragging_) {
    xDeg_ = ClampAngle(xDeg_ + input::Input::GetAxis("Mouse X") * xSpeed * Step, -360.0f, 360.0f);
    yDeg_ = ClampAngle(yDeg_ - input::Input::GetAxis("Mouse Y") * ySpeed * Step, low, high);
    desiredRotation_ = engine::EulerToQuat({yDeg_, xDeg_, 0.0f});
    currentRotation_ = self.rotation();
    // With the default gain the blend is 5 * 0.02 = 0.1 of the remaining way per frame, and twice
    // that, 0.2, between drags.
    rotation_ = Lerp(currentRotation_, desiredRotation_, zoomDampening * Step);
  } else {
    yDeg_ = ClampAngle(yDeg_, low, high);
    desiredRotation_ = engine::EulerToQuat({yDeg_, xDeg_, 0.0f});
    rotation_ = Lerp(self.rotation(), desiredRotation_, zoomDampening * Step * 2.0f);
  }
  self.SetRotation(rotation_);
  desiredDistance_ = std::clamp(desiredDistance_, minDistance, maxDistance);
  currentDistance_ +=
      (desiredDistance_ - currentDistance_) * std::clamp(zoomDampening * Step, 0.0f, 1.0f);
  Place();
  self.SetPosition(position_);
}

// Only computes `position_`; `LateUpdate` writes it to the transform, so `Init` leaves the camera
// where it stands.
void CameraRotate::Place() {
  if (!targetObject) return;
  position_ = targetObject->transform.position() -
              (rotation_ * glm::vec3(0.0f, 0.0f, 1.0f) * currentDistance_ + targetOffset);
}

}  // namespace trailhead::world
