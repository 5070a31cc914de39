/*
 * Carries the mission's vehicle along a chain of waypoints and then places it at the level's
 * start. OnEnable picks the path and parents the vehicle to the carrier; Start then takes the
 * carrier's first child as the rider, so boarding has to come first. Update eases toward the
 * current waypoint and steps the counter until the path runs out. Arrive detaches the rider, stops
 * Update through stoptirees and starts the routine that moves the vehicle behind the black screen.
 */
#include "world/ai_ship.h"

#include <algorithm>
#include <cmath>

#include "mission/game_manager.h"
#include "mission/level_info.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/physics/rigidbody.h"
#include "progress/static_objects.h"

namespace trailhead::world {
namespace {

// Treats both points as vectors from the world origin: the direction turns by its share of
// the angle between them while the length changes linearly, as the platform's vector slerp
// does. `t` is clamped to 0..1.
glm::vec3 SlerpVector(const glm::vec3& from, const glm::vec3& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float fromLength = glm::length(from);
  const float toLength = glm::length(to);
  // A point at the origin has no direction, and dividing by its length would fail, so the blend is
  // a straight line.
  if (fromLength < 1e-6f || toLength < 1e-6f) return glm::mix(from, to, t);
  const glm::vec3 a = from / fromLength;
  const glm::vec3 b = to / toLength;
  // Rounding can push the dot product of two unit vectors slightly past 1, for which acos returns
  // NaN.
  const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
  // Nearly equal directions give a cross product too short to serve as an axis.
  if (angle < 1e-5f) return glm::mix(from, to, t);
  glm::vec3 axis = glm::cross(a, b);
  if (glm::length(axis) < 1e-6f) {
    // Opposite directions: any perpendicular axis serves.
    axis = glm::cross(a, std::abs(a.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
  }
  const glm::vec3 direction = glm::angleAxis(angle * t, glm::normalize(axis)) * a;
  // Example: from (10, 0, 0) to (0, 0, 20) with t = 0.5 the direction turns 45 of 90 degrees and
  // the length is 15, giving about (10.6, 0, 10.6).
  return direction * std::lerp(fromLength, toLength, t);
}

// Normalised linear blend along the shorter way round; `t` is clamped to 0..1.
glm::quat LerpRotation(const glm::quat& from, glm::quat to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // A quaternion and its negative are the same rotation; a negative dot product means the blend
  // would take the long way, so one of them is flipped.
  if (glm::dot(from, to) < 0.0f) to = -to;
  return glm::normalize(from * (1.0f - t) + to * t);
}

// Facing from `eye` toward `target` with world up kept up; `fallback` when they coincide.
glm::quat LookRotation(const glm::vec3& eye, const glm::vec3& target, const glm::quat& fallback) {
  const glm::vec3 direction = target - eye;
  if (glm::length(direction) < 1e-5f) return fallback;
  const glm::vec3 forward = glm::normalize(direction);
  glm::vec3 up(0.0f, 1.0f, 0.0f);
  // Looking straight up or down leaves no sideways direction to derive from world up, so world Z
  // stands in.
  if (glm::length(glm::cross(forward, up)) < 1e-4f) up = glm::vec3(0.0f, 0.0f, 1.0f);
  return glm::quatLookAtLH(forward, up);
}

}  // namespace

void AIShip::OnEnable() {
  // Comes before boarding because it may move and turn the carrier, whose rotation the vehicle
  // copies below.
  ChoosePath();
  mission::GameManager* manager = mission::GameManager::instance.get();
  if (manager == nullptr || !manager->vehicleObj) return;
  engine::Transform& vehicle = manager->vehicleObj->transform;
  vehicle.SetParent(&transform());
  // Measured from the carrier, so the parent has to be set first.
  vehicle.SetLocalPosition({0.0f, RideHeightM, 0.0f});
  vehicle.SetRotation(transform().rotation());
}

void AIShip::ChoosePath() {
  // An authored path, or one chosen at an earlier enable, is kept, and the carrier is not put back
  // at its beginning.
  if (waypoints) return;
  mission::GameManager* manager = mission::GameManager::instance.get();
  const mission::LevelInfo* level =
      manager != nullptr && manager->levelInfo ? manager->levelInfo.get() : nullptr;
  // A level path without children counts as none and falls through to the default path.
  if (level != nullptr && level->introPath && level->introPath->transform.childCount() > 0) {
    // The level knows where its river or road is; the set-up was authored without a level.
    waypoints = level->introPath;
    const engine::Transform& path = waypoints->transform;
    const glm::vec3 first = path.GetChild(0)->position();
    glm::quat facing = transform().rotation();
    // A path with a single point gives no direction, so the carrier keeps its rotation.
    if (path.childCount() > 1) facing = LookRotation(first, path.GetChild(1)->position(), facing);
    transform().SetPositionAndRotation(first, facing);
    return;
  }
  waypoints = defaultWaypoints;
}

int AIShip::WaypointCount() const { return waypoints ? waypoints->transform.childCount() : 0; }

engine::GameObject* AIShip::Waypoint(int index) const {
  engine::Transform* point = waypoints ? waypoints->transform.GetChild(index) : nullptr;
  return point != nullptr ? &point->gameObject() : nullptr;
}

void AIShip::Start() {
  m_Transform = &transform();
  counter = 0;
  engine::Transform* first = m_Transform->GetChild(0);
  rider_ = first != nullptr ? &first->gameObject() : nullptr;
  carObject = rider_ ? rider_->GetComponent<vehicle::CarController>() : nullptr;
  if (WaypointCount() == 0) {
    // Without a path the mission could never begin; hand the vehicle over at once.
    engine::Log::Error(gameObject().name + ": the intro carrier has no waypoints");
    Arrive();
    return;
  }
  HeadFor(0);
}

// The facing is worked out once, from where the carrier is when it sets off, and Update turns
// toward that fixed rotation. With no waypoint at the index, currentWaypoint is empty and Update
// does nothing.
void AIShip::HeadFor(int index) {
  currentWaypoint = Waypoint(index);
  if (!currentWaypoint) return;
  lookRotation = LookRotation(m_Transform->position(), currentWaypoint->transform.position(),
                              m_Transform->rotation());
}

void AIShip::Update() {
  if (stoptirees || m_Transform == nullptr || !currentWaypoint) return;
  if (carObject) TurnWheels();
  const float dt = engine::Time::deltaTime();
  const glm::vec3 goal = currentWaypoint->transform.position();
  // At speed 10 and a frame of 1/60 s, t is about 0.17, so roughly a sixth of what remains is
  // covered; from 0.1 s per frame upward t clamps to 1 and the carrier lands on the waypoint.
  m_Transform->SetPosition(SlerpVector(m_Transform->position(), goal, speed * dt));
  m_Transform->SetRotation(LerpRotation(m_Transform->rotation(), lookRotation, rotSpeed * dt));
  // A carrier placed on the first waypoint by ChoosePath passes this at its first step and heads
  // straight for the second.
  if (glm::distance(m_Transform->position(), goal) >= ReachDistanceM) return;
  ++counter;
  if (counter >= WaypointCount()) Arrive();
  // Arrive has set the counter back to 0 when the path is finished, so no index past the last
  // waypoint is asked for, and stoptirees keeps the carrier from setting off again.
  HeadFor(counter);
}

void AIShip::TurnWheels() {
  for (const vehicle::WheelPosition position :
       {vehicle::WheelPosition::FrontLeft, vehicle::WheelPosition::FrontRight,
        vehicle::WheelPosition::RearLeft, vehicle::WheelPosition::RearRight}) {
    if (engine::Transform* wheel = carObject->wheel(position))
      wheel->Rotate({WheelTurnDeg, 0.0f, 0.0f});
  }
}

void AIShip::Arrive() {
  if (rider_) {
    // A kinematic body is not moved by gravity or forces, so the vehicle does not fall between
    // leaving the carrier and being placed by LevelStart.
    if (auto* body = rider_->GetComponent<physics::Rigidbody>()) body->SetKinematic(true);
    rider_->transform.SetParent(nullptr);
  }
  counter = 0;
  stoptirees = true;
  StartCoroutine(LevelStart());
}

engine::Routine AIShip::LevelStart() {
  if (mission::GameManager* manager = mission::GameManager::instance.get();
      manager != nullptr && manager->blackScreen)
    manager->blackScreen->SetActive(true);
  co_await progress::StaticObjects::waitHalfSecond;

  // Looked up again after the wait, since the manager or its level may have changed or gone in
  // that half second.
  mission::GameManager* manager = mission::GameManager::instance.get();
  const mission::LevelInfo* level =
      manager != nullptr && manager->levelInfo ? manager->levelInfo.get() : nullptr;
  if (rider_ && level != nullptr && level->truckStartPos) {
    const engine::Transform& start = level->truckStartPos->transform;
    rider_->transform.SetPositionAndRotation(start.position(), start.rotation());
    if (auto* body = rider_->GetComponent<physics::Rigidbody>()) {
      // Set while still kinematic, so the body is released at rest.
      body->SetVelocity(glm::vec3(0.0f));
      body->SetAngularVelocity(glm::vec3(0.0f));
      body->SetKinematic(false);
    }
  }
  // Keeps the cover up for another half second after the vehicle has been placed and released.
  co_await progress::StaticObjects::waitHalfSecond;

  manager = mission::GameManager::instance.get();
  if (manager == nullptr) co_return;
  if (manager->blackScreen) manager->blackScreen->SetActive(false);
  // Comes last, once the cover has been lifted.
  manager->objectivesenbable();
}

}  // namespace trailhead::world
