/*
 * Shakes the camera by adding noise to its local pose late in the frame. AddStress raises a level
 * that LateUpdate lowers over time, squares and uses to scale six noise channels. The pose without
 * shake is kept beside the pose last written, so that offsets never pile up and the camera can be
 * put back.
 */
#include "platform/render/camera_shake.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/engine.h"
#include "platform/engine/time.h"

namespace trailhead::render {
namespace {

float Gradient(std::int32_t cell, unsigned channel) {
  // The hash depends only on cell and channel, so neighbouring spans agree on the gradient at
  // their shared edge. Its low 16 bits map 0 to -1 and 65535 to 1.
  std::uint32_t h = static_cast<std::uint32_t>(cell) * 0x9E3779B1u + channel * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<float>(h & 0xFFFFu) / 32767.5f - 1.0f;
}

bool Same(const glm::quat& a, const glm::quat& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace

CameraShake* CameraShake::Instance() {
  engine::Engine* engine = engine::Engine::Current();
  return engine != nullptr ? engine->FindObjectOfType<CameraShake>() : nullptr;
}

void CameraShake::AddStress(float amount) { stress_ = std::clamp(stress_ + amount, 0.0f, 1.0f); }

// One-dimensional gradient noise: smooth, about −1..1, zero at whole cells.
float CameraShake::Noise(float t, unsigned channel) const {
  const float cell = std::floor(t);
  const float f = t - cell;
  const auto i = static_cast<std::int32_t>(cell);
  const float a = Gradient(i, channel) * f;
  const float b = Gradient(i + 1, channel) * (f - 1.0f);
  // The fade has zero slope at both ends, which hides the joins between cells. Halfway it is 0.5,
  // so gradients 1 and -1 give the peak, 2 * 0.5 = 1.
  const float fade = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
  return 2.0f * (a + (b - a) * fade);
}

void CameraShake::LateUpdate() {
  engine::Transform& t = transform();
  // Someone else placed the camera this frame: shake around that pose, not the old one.
  if (!applied_ || t.localPosition() != appliedPosition_ ||
      !Same(t.localRotation(), appliedRotation_)) {
    basePosition_ = t.localPosition();
    baseRotation_ = t.localRotation();
  }
  const float dt = engine::Time::deltaTime();
  stress_ = std::max(0.0f, stress_ - decayPerSecond * dt);
  time_ += dt;
  // Squaring makes weak stress gentle: 0.5 leaves a quarter of the maximum offset and angle.
  const float shake = stress_ * stress_;
  if (shake <= 0.0f) {
    // Writes the base pose back once, then leaves the transform alone until there is stress again.
    if (applied_) {
      t.SetLocalPosition(basePosition_);
      t.SetLocalRotation(baseRotation_);
      applied_ = false;
    }
    return;
  }
  const float x = time_ * frequencyHz;
  const glm::vec3 offset = maxOffsetM * shake * glm::vec3(Noise(x, 0), Noise(x, 1), Noise(x, 2));
  const glm::vec3 angles = maxAngleDeg * shake * glm::vec3(Noise(x, 3), Noise(x, 4), Noise(x, 5));
  t.SetLocalPosition(basePosition_ + offset);
  t.SetLocalRotation(baseRotation_ * engine::EulerToQuat(angles));
  // Read back from the transform, so the exact comparison in the next frame sees a difference only
  // if the pose was changed.
  appliedPosition_ = t.localPosition();
  appliedRotation_ = t.localRotation();
  applied_ = true;
}

void CameraShake::OnDisable() {
  if (!applied_) return;
  transform().SetLocalPosition(basePosition_);
  transform().SetLocalRotation(baseRotation_);
  // The next LateUpdate will take a fresh base. Stress is kept, so an unfinished shake resumes
  // when enabled again.
  applied_ = false;
}

}  // namespace trailhead::render
