#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::world {

/// A drag-to-orbit camera: while a screen area reports a drag, pointer motion turns the camera
/// around `targetObject`; between drags it settles on the last angles. Main thread only.
class CameraRotate : public engine::Component {
 public:
  /// What is orbited; when missing at enable time, a "Cam Target" object is made in front.
  engine::Ref<engine::GameObject> targetObject;
  /// Subtracted from the orbit position (metres, world).
  glm::vec3 targetOffset{0.0f};
  /// Distances in metres: the starting one and its limits.
  float averageDistance = 5.0f;
  float maxDistance = 20.0f;
  float minDistance = 0.6f;
  /// Degrees per unit of the "Mouse X" / "Mouse Y" axes, divided by 50.
  float xSpeed = 200.0f;
  float ySpeed = 200.0f;
  /// Pitch limits, degrees.
  int yMinLimit = -80;
  int yMaxLimit = 80;
  /// Smoothing gain of rotation and distance (per fixed 0.02 step, not per second).
  float zoomDampening = 5.0f;

  /// Bound to the drag area's begin and end events.
  void OnBeginDrag() { isDragging_ = true; }
  void OnEndrag() { isDragging_ = false; }

  bool isDragging() const { return isDragging_; }
  /// Yaw and pitch being aimed at, degrees.
  float xDeg() const { return xDeg_; }
  float yDeg() const { return yDeg_; }
  float currentDistance() const { return currentDistance_; }
  float desiredDistance() const { return desiredDistance_; }

  /// Limits an angle to `low`..`high` after bringing it once into -360..360 (degrees).
  static float ClampAngle(float angle, float low, float high);

  /// Initialises from the camera's pose, making the target if needed (engine hook).
  void OnEnable() override;
  /// Turns and places the camera after every per-frame update (engine hook).
  void LateUpdate() override;

 private:
  static constexpr float Step = 0.02f;

  void Init();
  void Place();

  float xDeg_ = 0.0f;
  float yDeg_ = 0.0f;
  float currentDistance_ = 0.0f;
  float desiredDistance_ = 0.0f;
  glm::quat currentRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat desiredRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 position_{0.0f};
  bool isDragging_ = false;
};

}  // namespace trailhead::world
