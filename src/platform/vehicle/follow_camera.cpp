/*
 * Computes the chase pose once per frame from the target's position, heading and velocity.
 * LateUpdate first decides between snapping and smoothing, then updates the heading, the position
 * and finally the rotation, each built on the one before. The target's last position, heading and
 * reset count are kept between frames, so a jump shows up as a difference from the previous frame.
 */
#include "platform/vehicle/follow_camera.h"

#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"

namespace trailhead::vehicle {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;
const glm::vec3 Up(0.0f, 1.0f, 0.0f);

// The heading of a body that may lie on its side or stand on its nose.
float HeadingOf(const engine::Transform& transform) {
  const glm::vec3 forward = transform.forward();
  glm::vec2 flat(forward.x, forward.z);
  // With the nose nearly vertical, forward gives no usable heading, so up stands in for it: up
  // points backwards when the nose is up, hence the minus sign, and forwards when it is down.
  if (glm::length(flat) < 0.2f) {
    const glm::vec3 up = transform.up();
    flat = (forward.y > 0.0f ? -1.0f : 1.0f) * glm::vec2(up.x, up.z);
  }
  return glm::length(flat) < 1e-4f ? 0.0f : std::atan2(flat.x, flat.y);
}

// Signed shortest turn in radians: from 170° to -170° is +20°, not -340°. fmod keeps the sign of
// its first argument, so a negative remainder is shifted up by a full turn.
float AngleBetween(float from, float to) {
  float d = std::fmod(to - from + Pi, 2.0f * Pi);
  if (d < 0.0f) d += 2.0f * Pi;
  return d - Pi;
}

// Share of the remaining gap to close in dt: rate 5 and dt 0.02 give about 0.095. Two half steps
// close as much as one full step, so the pace does not depend on the frame rate.
float Approach(float dt, float rate) { return 1.0f - std::exp(-rate * dt); }

}  // namespace

void FollowCamera::SetTarget(engine::GameObject* target) {
  target_ = target;
  snapPending_ = true;
}

glm::vec3 FollowCamera::TargetVelocity(const engine::GameObject& target, const glm::vec3& position,
                                       float dt) const {
  if (const auto* body = target.GetComponent<physics::Rigidbody>();
      body != nullptr && !body->isKinematic())
    return body->velocity();
  return dt > 0.0f ? (position - lastTargetPosition_) / dt : glm::vec3(0.0f);
}

glm::quat FollowCamera::LookFrom(const glm::vec3& eye, const glm::vec3& at) const {
  const glm::vec3 direction = at - eye;
  if (glm::length(direction) < 1e-4f) return rotation_;
  return glm::quatLookAtLH(glm::normalize(direction), Up);
}

void FollowCamera::LateUpdate() {
  engine::GameObject* target = target_.get();
  if (target == nullptr || !target->activeInHierarchy()) return;
  const float dt = engine::Time::deltaTime();
  const engine::Transform& t = target->transform;
  const glm::vec3 position = t.position();
  const float heading = HeadingOf(t);

  bool snap = snapPending_;
  if (const auto* car = target->GetComponent<CarController>()) {
    snap = snap || car->resetCount() != lastResetCount_;
    lastResetCount_ = car->resetCount();
  }
  snap = snap || glm::length(position - lastTargetPosition_) > snapDistanceM ||
         std::abs(AngleBetween(lastTargetHeading_, heading)) > glm::radians(snapHeadingDeg);

  glm::vec3 velocity = snap ? glm::vec3(0.0f) : TargetVelocity(*target, position, dt);
  if (snap) {
    heading_ = heading;
  } else {
    // heading_ is never wrapped; AngleBetween takes care of whole turns.
    heading_ += AngleBetween(heading_, heading) * Approach(dt, headingDamping);
  }
  const glm::vec3 behind(std::sin(heading_), 0.0f, std::cos(heading_));
  const glm::vec3 desired = position - behind * distanceM + Up * heightM;
  glm::vec3 ahead = velocity * lookAheadS;
  if (glm::length(ahead) > maxLookAheadM) ahead = glm::normalize(ahead) * maxLookAheadM;
  const glm::vec3 lookAt = position + Up * lookHeightM + ahead;
  if (snap) {
    position_ = desired;
    rotation_ = LookFrom(position_, lookAt);
  } else {
    position_ += (desired - position_) * Approach(dt, positionDamping);
    rotation_ = glm::slerp(rotation_, LookFrom(position_, lookAt), Approach(dt, rotationDamping));
  }
  snapPending_ = false;
  lastTargetPosition_ = position;
  lastTargetHeading_ = heading;
  transform().SetPositionAndRotation(position_, rotation_);
}

}  // namespace trailhead::vehicle
