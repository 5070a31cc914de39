#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"

namespace trailhead::nav {

/// Moves its object along a polyline of waypoints at a steady speed (scaled time), turning to
/// face along the path. It writes the transform each frame, so a kinematic body on the object
/// follows. Main thread only.
class PathFollower final : public engine::Component {
 public:
  /// World positions, in order. `waypointObjects`, when not empty, is used instead and read
  /// every frame, so the path may move.
  std::vector<glm::vec3> waypoints;
  std::vector<engine::Ref<engine::GameObject>> waypointObjects;
  float speedMps = 2.0f;
  /// Back to the first waypoint after the last one; otherwise stop there.
  bool loop = true;
  bool lookAlongPath = true;
  /// Turn about the vertical only (walkers on slopes stay upright).
  bool keepUpright = true;
  bool playOnStart = true;
  /// Start by jumping onto the first waypoint; otherwise walk to it from where the object is.
  bool startAtFirstWaypoint = true;

  /// Starts from the beginning of the path.
  void StartMove();
  /// Stops for good (until StartMove).
  void Stop();
  /// Stops where it is: for `seconds` of scaled time, or until `Resume` when 0.
  void Pause(float seconds = 0.0f);
  /// Goes on from where it stopped.
  void Resume();
  bool isPaused() const { return paused_; }
  /// On its way and not paused.
  bool isMoving() const { return moving_ && !paused_; }
  /// The waypoint it is heading for.
  int targetIndex() const { return target_; }
  /// Raised when a path without `loop` reaches its end.
  engine::Event<> onPathEnd;

  /// Starts moving when `playOnStart` (engine hook).
  void Start() override;
  /// Advances by speed × scaled frame time (engine hook, every frame).
  void Update() override;

 private:
  std::vector<glm::vec3> Points() const;
  void Face(const glm::vec3& direction);

  bool moving_ = false;
  bool paused_ = false;
  float pauseLeft_ = 0.0f;
  int target_ = 0;
};

}  // namespace trailhead::nav
