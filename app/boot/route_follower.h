#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace trailhead::app {

/// What the bot asks of the car for one frame, in the player's controls.
struct DriveCommand {
  float steer = 0.0f;     // -1 left .. 1 right
  float vertical = 0.0f;  // -1..1: forward up; down brakes while moving, reverses when stopped
  bool handbrake = false;
};

/// How hard the bot drives. Speeds in km/h, distances in metres.
struct DrivingStyle {
  float cruiseKmh = 55.0f;
  /// Speed through a right-angle corner; gentler corners allow more.
  float cornerKmh = 16.0f;
  /// The deceleration that the speed plan counts on, m/s².
  float brakingMs2 = 3.0f;
  /// The last stretch before the goal is driven at this speed, so that the car rolls into the
  /// parking zone instead of stopping hard in it.
  float arrivalKmh = 7.0f;
  float approachM = 7.0f;
  /// Look-ahead distance: base plus this many seconds of travel, clamped.
  float lookAheadM = 4.0f;
  float lookAheadSeconds = 0.6f;
  float maxLookAheadM = 16.0f;
  float maxThrottle = 1.0f;
  float maxBrake = 1.0f;
  /// How fast the steering command may move, full travels (-1 to 1 is two) per second.
  float steerRatePerS = 6.0f;
  /// When above 0, routes keep to ground no steeper than this where they can (the level's own
  /// surface allows more).
  float maxSlopeDeg = 0.0f;
  /// Over a crest the wheels unload and over a dip the springs bottom out: the speed is held
  /// so that speed² × the ground's curvature stays below this, m/s² (dips get twice as much).
  float crestMs2 = 5.0f;
  /// Through a gate that opens only as the car comes near, at most this speed from this far
  /// before it, so that the leaf is out of the way in time whatever the car.
  float gateKmh = 30.0f;
  float gateApproachM = 12.0f;

  /// How the style meets a car's physics (see `FittedTo`): the share of its top speed to
  /// cruise at, the square of the right-angle corner speed per unit of tyre grip, and the share
  /// of its brakes' deceleration to plan with. 0 leaves the speed above as it is.
  float cruiseShareOfTop = 0.0f;
  float cornerKmh2PerGrip = 0.0f;
  float brakingShare = 0.0f;
  /// Loose cargo tolerates only so much, however fast the car could go: above 0, the fitted
  /// cruise and corner speeds stay below these, km/h.
  float cargoCruiseCapKmh = 0.0f;
  float cargoCornerCapKmh = 0.0f;

  /// The usual style, and the soft one for levels that carry cargo.
  static DrivingStyle Normal();
  static DrivingStyle Gentle();
};

/// The car as the follower sees it.
struct CarPose {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  float forwardKmh = 0.0f;
  float wheelbaseM = 2.6f;
  float maxSteerDeg = 34.0f;       // lock at a standstill
  float highSpeedSteerDeg = 9.0f;  // lock at top speed
  float topSpeedKmh = 110.0f;
  float gripSlip = 1.6f;  // tyre force per unit of wheel load
  float brakeMs2 = 6.0f;  // full brakes' deceleration: brake force over mass
};

/// The style's speeds for this car: one policy for every car, reading only its physics, so
/// that a faster, grippier car with stronger brakes is driven faster.
DrivingStyle FittedTo(const DrivingStyle& style, const CarPose& car);

/// Pure pursuit along a route of corner points, on the ground plane (x, z), with a speed plan
/// that slows before sharp corners, crests and dips and rolls slowly into the route's end.
/// Plain data; any thread, one user at a time.
class RouteFollower {
 public:
  /// Ground height at a point of the ground plane (x, z), metres.
  using HeightField = std::function<float(float x, float z)>;

  /// The corners in order; with `ground`, the height profile along the route is sampled too,
  /// so that the speed plan slows for crests and dips.
  void SetRoute(std::vector<glm::vec3> corners, const HeightField& ground = {});
  const std::vector<glm::vec3>& route() const { return route_; }
  /// Ground-plane length of the whole route, metres.
  float lengthM() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }

  /// Gates on the way (ground-plane points; those far from the route are ignored), driven
  /// through at the style's gate speed. Kept until the next SetRoute.
  void SetGates(const std::vector<glm::vec3>& gates);

  /// Where the car is along the route: the arc length of the nearest route point, and how
  /// far the car is from it. Never goes back to an earlier leg, so that a route that doubles
  /// back does not pull the car onto it.
  void Track(const glm::vec3& position);
  float progressM() const { return progress_; }
  float remainingM() const { return lengthM() - progress_; }
  float offRouteM() const { return offRoute_; }

  /// The speed the plan allows at arc length `at`, km/h.
  float PlannedSpeedKmh(float at, const DrivingStyle& style) const;
  /// The steering (-1..1) that points the car at the look-ahead point.
  float PursuitSteer(const CarPose& car, const DrivingStyle& style) const;
  /// Tracks the car, then steers and holds the planned speed. `dt` is the frame's seconds.
  DriveCommand Follow(const CarPose& car, const DrivingStyle& style, float dt);

 private:
  static constexpr float ProfileStepM = 3.0f;

  glm::vec2 PointAt(float at) const;
  void SampleProfile(const HeightField& ground);
  /// Turning angle at corner i, degrees (0 for a straight continuation).
  float TurnDeg(std::size_t corner) const;

  std::vector<glm::vec3> route_;
  std::vector<float> cumulative_;  // arc length at each corner
  // The ground's speed limit for 1 m/s² of allowance, every ProfileStepM along the route.
  std::vector<float> profileKmh_;
  std::vector<float> gatesAt_;  // arc lengths of the gates on the route
  float progress_ = 0.0f;
  float offRoute_ = 0.0f;
  std::size_t segment_ = 0;
  float steer_ = 0.0f;
};

}  // namespace trailhead::app
