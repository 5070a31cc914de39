/*
 * Poses a strut between its body mount and its wheel, working wholly in the parent's frame.
 */
#include "platform/vehicle/wheel_strut.h"

#include <glm/gtx/quaternion.hpp>

namespace trailhead::vehicle {

void WheelStrut::LateUpdate() {
  engine::GameObject* target = wheel.get();
  engine::Transform* parent = transform().parent();
  if (target == nullptr || parent == nullptr) return;
  const glm::vec3 bottom = parent->InverseTransformPoint(target->transform.position()) + wheelSideM;
  const glm::vec3 span = bottom - mountM;
  const float length = glm::length(span);
  // Too short a span has no usable direction to divide out, so the last pose stays.
  if (length < 1e-3f) return;
  transform().SetLocalPosition(mountM);
  transform().SetLocalRotation(glm::rotation(glm::vec3(0.0f, -1.0f, 0.0f), span / length));
  transform().SetLocalScale({1.0f, length, 1.0f});
}

}  // namespace trailhead::vehicle
