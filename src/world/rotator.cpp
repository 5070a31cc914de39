/*
 * Accumulates time, samples a curve there and adds the scaled value to the object's current yaw
 * each frame.
 */
#include "world/rotator.h"

#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace trailhead::world {

void Rotator::Update() {
  time += engine::Time::deltaTime();
  const float yaw = transform().eulerAngles().y;  // 0..360
  transform().SetEulerAngles({0.0f, yaw + curve.Evaluate(time) * speed, 0.0f});
}

}  // namespace trailhead::world
