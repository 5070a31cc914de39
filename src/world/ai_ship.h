#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/vehicle/car_controller.h"

namespace trailhead::world {

/// The intro carrier (a ferry or a transporter): when its group is switched on it takes the
/// mission's vehicle on board, rides a waypoint path with it, and at the end of the path
/// hands the vehicle over to the level start behind the black cover, then lets the mission
/// controller show the objective. Runs once per mission. Main thread only.
class AIShip : public engine::Component {
 public:
  /// Whose children, in order, are the waypoints. Authored; when it is empty the level's
  /// intro path is used, else `defaultWaypoints`.
  engine::Ref<engine::GameObject> waypoints;
  /// The path the intro set-up brings along, for levels that give none.
  engine::Ref<engine::GameObject> defaultWaypoints;
  engine::Ref<engine::GameObject> currentWaypoint;
  int counter = 0;
  /// Turning rate: the share of the remaining turn made per second (clamped per frame).
  float rotSpeed = 2.0f;
  engine::Transform* m_Transform = nullptr;
  /// The car controller of the rider, found at start.
  engine::Ref<vehicle::CarController> carObject;
  glm::quat lookRotation{1.0f, 0.0f, 0.0f, 0.0f};
  /// Set once the path has been completed; the carrier is idle from then on.
  bool stoptirees = false;
  /// Approach rate: the share of the distance to the waypoint covered per second (clamped
  /// per frame), so the carrier slows as it nears each waypoint.
  float speed = 10.0f;

  /// The vehicle's height above the carrier's origin while it rides, metres.
  static constexpr float RideHeightM = 1.2f;
  /// How close the carrier must come to a waypoint before it heads for the next, metres.
  static constexpr float ReachDistanceM = 1.0f;
  /// How far each wheel turns per frame while riding, degrees about its own X axis.
  static constexpr float WheelTurnDeg = 30.0f;

  /// Takes the mission's vehicle on board (engine hook).
  void OnEnable() override;
  /// Picks up the rider and heads for the first waypoint (engine hook).
  void Start() override;
  /// Turns the rider's wheels, moves and turns the carrier, advances the path (engine hook).
  void Update() override;

 private:
  void ChoosePath();
  int WaypointCount() const;
  engine::GameObject* Waypoint(int index) const;
  void HeadFor(int index);
  void TurnWheels();
  void Arrive();
  engine::Routine LevelStart();

  engine::Ref<engine::GameObject> rider_;
};

}  // namespace trailhead::world
