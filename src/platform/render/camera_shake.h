#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/component.h"

namespace trailhead::render {

/// The shared shake receiver on the gameplay camera. Stress (0..1) fades by itself; the camera's
/// local position and rotation are offset by smooth noise scaled by stress², on top of whatever
/// else places the camera this frame (put this after that component, or on a child). Main
/// thread only.
class CameraShake final : public engine::Component {
 public:
  float decayPerSecond = 1.0f;  // stress lost per second: a full shake fades in about a second
  float maxOffsetM = 0.25f;
  float maxAngleDeg = 3.0f;
  float frequencyHz = 18.0f;

  /// The receiver of the running game (the first active one), or nullptr.
  static CameraShake* Instance();
  /// Adds to the stress, which stays within 0..1.
  void AddStress(float amount);
  /// The current stress, 0..1.
  float stress() const { return stress_; }

  /// Fades the stress and offsets the camera (engine hook, every frame, after Update).
  void LateUpdate() override;
  /// Puts the camera back where it would be without shake.
  void OnDisable() override;

 private:
  float Noise(float t, unsigned channel) const;

  float stress_ = 0.0f;
  float time_ = 0.0f;
  bool applied_ = false;
  glm::vec3 basePosition_{0.0f};
  glm::quat baseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 appliedPosition_{0.0f};
  glm::quat appliedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace trailhead::render
