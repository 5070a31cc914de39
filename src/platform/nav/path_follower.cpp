/*
 * Moves a transform along waypoints by spending a distance budget each frame. StartMove picks the
 * first target, and Update goes from goal to goal until the budget is used up. Pause keeps the
 * target so that Resume can carry on, while Stop ends the move until StartMove resets it.
 */
#include "platform/nav/path_follower.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/time.h"

namespace trailhead::nav {

std::vector<glm::vec3> PathFollower::Points() const {
  if (waypointObjects.empty()) return waypoints;
  std::vector<glm::vec3> points;
  points.reserve(waypointObjects.size());
  for (const auto& object : waypointObjects) {
    // Missing objects are skipped, so the list can shrink between frames; Update sends a target
    // past its end back to 0.
    if (const engine::GameObject* o = object.get()) points.push_back(o->transform.position());
  }
  return points;
}

void PathFollower::Start() {
  if (playOnStart) StartMove();
}

void PathFollower::StartMove() {
  const std::vector<glm::vec3> points = Points();
  paused_ = false;
  pauseLeft_ = 0.0f;
  moving_ = !points.empty();
  target_ = 0;
  if (!moving_ || !startAtFirstWaypoint) return;
  transform().SetPosition(points.front());
  target_ = points.size() > 1 ? 1 : 0;
  if (points.size() > 1) Face(points[1] - points[0]);
}

void PathFollower::Stop() {
  moving_ = false;
  paused_ = false;
}

void PathFollower::Pause(float seconds) {
  paused_ = true;
  pauseLeft_ = seconds > 0.0f ? seconds : 0.0f;
}

void PathFollower::Resume() {
  paused_ = false;
  pauseLeft_ = 0.0f;
}

void PathFollower::Face(const glm::vec3& direction) {
  if (!lookAlongPath) return;
  glm::vec3 d = direction;
  if (keepUpright) d.y = 0.0f;
  // Normalising a vector of almost no length would give an invalid rotation, so the old facing
  // stays.
  if (glm::length(d) < 1e-5f) return;
  transform().SetRotation(glm::quatLookAtLH(glm::normalize(d), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void PathFollower::Update() {
  const float dt = engine::Time::deltaTime();
  if (paused_) {
    // Only a positive time counts down; 0 waits for Resume.
    if (pauseLeft_ > 0.0f && (pauseLeft_ -= dt) <= 0.0f) Resume();
    return;
  }
  if (!moving_) return;
  const std::vector<glm::vec3> points = Points();
  if (points.empty()) return;
  if (target_ >= static_cast<int>(points.size())) target_ = 0;
  glm::vec3 position = transform().position();
  float budget = speedMps * dt;
  glm::vec3 heading(0.0f);
  // Each pass reaches a waypoint or ends the move; a path of coincident points cannot spin.
  for (std::size_t pass = 0; budget > 0.0f && pass <= 2 * points.size(); ++pass) {
    const glm::vec3 goal = points[static_cast<std::size_t>(target_)];
    const glm::vec3 toGoal = goal - position;
    const float distance = glm::length(toGoal);
    if (distance > budget) {
      heading = toGoal;
      position += toGoal * (budget / distance);
      break;
    }
    position = goal;
    // With a budget of 1 m and a goal 0.4 m away, 0.6 m is left for the next leg.
    budget -= distance;
    if (target_ + 1 < static_cast<int>(points.size())) {
      ++target_;
    } else if (loop && points.size() > 1) {
      target_ = 0;
    } else {
      // Cleared before the event is raised, so a listener may call StartMove and the new move
      // survives.
      moving_ = false;
      transform().SetPosition(position);
      onPathEnd.Invoke();
      return;
    }
  }
  transform().SetPosition(position);
  Face(heading);
}

}  // namespace trailhead::nav
