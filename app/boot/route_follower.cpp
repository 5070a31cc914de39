/*
 * Turns a route of corner points and a car's pose into steering, throttle and brake for one frame.
 * SetRoute lays down arc lengths on the ground plane, and the rest works in those: Track finds the
 * car's place, PursuitSteer aims at a point further along, and PlannedSpeedKmh takes the lowest of
 * the limits set by corners, gates, ground profile and the route's end. SetGates reads the stored
 * route, so it must follow SetRoute, which also clears the gates. FittedTo stands apart and scales
 * a style's speeds to one car.
 */
#include "app/boot/route_follower.h"

#include <algorithm>
#include <cmath>

namespace trailhead::app {
namespace {

constexpr float KmhPerMs = 3.6f;
constexpr float DegPerRad = 57.2957795f;

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

// The speed allowed through a corner that turns by `turnDeg`.
float CornerKmh(float turnDeg, const DrivingStyle& style) {
  if (turnDeg > 90.0f) return style.cornerKmh * std::max(0.6f, 1.0f - (turnDeg - 90.0f) / 180.0f);
  // Up to 10 degrees counts as straight. With cruise 55 and corner 16, a 50 degree turn gives
  // sharpness 0.5 and 35.5 km/h.
  const float sharpness = std::clamp((turnDeg - 10.0f) / 80.0f, 0.0f, 1.0f);
  return style.cruiseKmh + (style.cornerKmh - style.cruiseKmh) * sharpness;
}

// Highest speed from which the style's braking comes down to `endKmh` within `distanceM`.
float BrakingKmh(float endKmh, float distanceM, const DrivingStyle& style) {
  // From v² = end² + 2ad in m/s: 16 km/h at 20 m with 3 m/s² gives about 42.6 km/h. A limit
  // already passed has a negative distance, which counts as 0 and gives endKmh itself.
  const float end = endKmh / KmhPerMs;
  return std::sqrt(end * end + 2.0f * style.brakingMs2 * std::max(distanceM, 0.0f)) * KmhPerMs;
}

float MoveToward(float value, float target, float step) {
  return value + std::clamp(target - value, -step, step);
}

}  // namespace

DrivingStyle DrivingStyle::Normal() {
  DrivingStyle style;
  style.cruiseShareOfTop = 0.52f;
  style.cornerKmh2PerGrip = 160.0f;
  style.brakingShare = 0.5f;
  return style;
}

DrivingStyle DrivingStyle::Gentle() {
  DrivingStyle style;
  style.cruiseShareOfTop = 0.34f;
  style.cornerKmh2PerGrip = 75.0f;
  style.brakingShare = 0.3f;
  style.cruiseKmh = 36.0f;
  style.cornerKmh = 11.0f;
  style.brakingMs2 = 1.8f;
  style.arrivalKmh = 5.0f;
  style.maxThrottle = 0.55f;
  style.maxBrake = 0.5f;
  style.steerRatePerS = 1.6f;
  style.maxSlopeDeg = 10.0f;
  style.crestMs2 = 2.0f;
  style.cargoCruiseCapKmh = 40.0f;
  style.cargoCornerCapKmh = 12.0f;
  return style;
}

DrivingStyle FittedTo(const DrivingStyle& style, const CarPose& car) {
  DrivingStyle fitted = style;
  // The default car under Normal comes to 0.52 × 110 = 57.2 km/h cruise, √(160 × 1.6) = 16 km/h in
  // corners and 0.5 × 6 = 3 m/s² of braking. The floors keep these values above zero for a car
  // that reports none.
  if (style.cruiseShareOfTop > 0.0f)
    fitted.cruiseKmh = style.cruiseShareOfTop * std::max(car.topSpeedKmh, 10.0f);
  // Cornering speed goes with the square root of the side force the tyres can take.
  if (style.cornerKmh2PerGrip > 0.0f)
    fitted.cornerKmh = std::sqrt(style.cornerKmh2PerGrip * std::max(car.gripSlip, 0.1f));
  if (style.brakingShare > 0.0f)
    fitted.brakingMs2 = std::max(style.brakingShare * car.brakeMs2, 0.5f);
  if (style.cargoCruiseCapKmh > 0.0f)
    fitted.cruiseKmh = std::min(fitted.cruiseKmh, style.cargoCruiseCapKmh);
  if (style.cargoCornerCapKmh > 0.0f)
    fitted.cornerKmh = std::min(fitted.cornerKmh, style.cargoCornerCapKmh);
  fitted.cornerKmh = std::min(fitted.cornerKmh, fitted.cruiseKmh);
  return fitted;
}

// ---------------------------------------------------------------------------------------

void RouteFollower::SetRoute(std::vector<glm::vec3> corners, const HeightField& ground) {
  route_.clear();
  for (const glm::vec3& corner : corners) {
    // A repeated point would make TurnDeg see a zero-length leg and report no turn, hiding the
    // corner there.
    if (route_.empty() || glm::length(Flat(corner) - Flat(route_.back())) > 0.01f)
      route_.push_back(corner);
  }
  cumulative_.assign(route_.size(), 0.0f);
  for (std::size_t i = 1; i < route_.size(); ++i)
    cumulative_[i] = cumulative_[i - 1] + glm::length(Flat(route_[i]) - Flat(route_[i - 1]));
  progress_ = 0.0f;
  offRoute_ = 0.0f;
  segment_ = 0;
  profileKmh_.clear();
  gatesAt_.clear();
  if (ground) SampleProfile(ground);
}

void RouteFollower::SetGates(const std::vector<glm::vec3>& gates) {
  constexpr float OnRouteM = 8.0f;
  gatesAt_.clear();
  for (const glm::vec3& gate : gates) {
    const glm::vec2 p = Flat(gate);
    // Starting from the limit leaves `at` at -1 for a gate 8 m or more from the route, and such a
    // gate is dropped.
    float best = OnRouteM;
    float at = -1.0f;
    for (std::size_t i = 0; i + 1 < route_.size(); ++i) {
      const glm::vec2 a = Flat(route_[i]);
      const glm::vec2 ab = Flat(route_[i + 1]) - a;
      const float length2 = glm::dot(ab, ab);
      const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
      const float distance = glm::length(p - (a + ab * t));
      if (distance < best) {
        best = distance;
        at = cumulative_[i] + t * std::sqrt(length2);
      }
    }
    if (at >= 0.0f) gatesAt_.push_back(at);
  }
}

void RouteFollower::SampleProfile(const HeightField& ground) {
  const int samples = static_cast<int>(lengthM() / ProfileStepM) + 1;
  std::vector<float> heights;
  for (int i = 0; i < samples; ++i) {
    const glm::vec2 p = PointAt(static_cast<float>(i) * ProfileStepM);
    heights.push_back(ground(p.x, p.y));
  }
  // Curvature of the height profile from its second difference, 1/m; negative over a crest.
  profileKmh_.assign(heights.size(), 1e6f);
  for (std::size_t i = 1; i + 1 < heights.size(); ++i) {
    // Heights 0, 0.3, 0 give a curvature of -0.067 and a limit of √15 m/s, about 13.9 km/h; a dip
    // of the same shape gets √2 times that. The 1e-6 floor keeps level ground from dividing by
    // zero.
    const float curvature =
        (heights[i + 1] - 2.0f * heights[i] + heights[i - 1]) / (ProfileStepM * ProfileStepM);
    profileKmh_[i] = curvature < 0.0f ? std::sqrt(1.0f / -curvature) * KmhPerMs
                                      : std::sqrt(2.0f / std::max(curvature, 1e-6f)) * KmhPerMs;
  }
}

void RouteFollower::Track(const glm::vec3& position) {
  if (route_.size() < 2) {
    offRoute_ = route_.empty() ? 0.0f : glm::length(Flat(position) - Flat(route_.front()));
    return;
  }
  // Look a little way ahead only, so that a later leg passing close by is not taken for this one.
  const float horizon = progress_ + 30.0f;
  const glm::vec2 p = Flat(position);
  float best = 1e30f;
  // Starting at segment_ keeps finished legs out of the search. The horizon is checked against a
  // segment's start only, so a long one is searched to its end.
  for (std::size_t i = segment_; i + 1 < route_.size() && cumulative_[i] <= horizon; ++i) {
    const glm::vec2 a = Flat(route_[i]);
    const glm::vec2 ab = Flat(route_[i + 1]) - a;
    const float length2 = glm::dot(ab, ab);
    const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    const float distance = glm::length(p - (a + ab * t));
    if (distance < best) {
      best = distance;
      segment_ = i;
      progress_ = cumulative_[i] + t * std::sqrt(length2);
    }
  }
  offRoute_ = best;
}

glm::vec2 RouteFollower::PointAt(float at) const {
  if (route_.empty()) return glm::vec2(0.0f);
  if (at <= 0.0f || route_.size() == 1) return Flat(route_.front());
  if (at >= lengthM()) return Flat(route_.back());
  // The early returns leave `at` strictly inside the route, so a later corner exists and i is
  // valid. With arc lengths 0, 10, 25 and at = 16, i is 1 and t is 0.4.
  const auto upper = std::upper_bound(cumulative_.begin(), cumulative_.end(), at);
  const std::size_t i = static_cast<std::size_t>(upper - cumulative_.begin()) - 1;
  const float span = cumulative_[i + 1] - cumulative_[i];
  const float t = span > 0.0f ? (at - cumulative_[i]) / span : 0.0f;
  return glm::mix(Flat(route_[i]), Flat(route_[i + 1]), t);
}

float RouteFollower::TurnDeg(std::size_t corner) const {
  if (corner == 0 || corner + 1 >= route_.size()) return 0.0f;
  const glm::vec2 in = Flat(route_[corner]) - Flat(route_[corner - 1]);
  const glm::vec2 out = Flat(route_[corner + 1]) - Flat(route_[corner]);
  const float lengths = glm::length(in) * glm::length(out);
  if (lengths <= 0.0f) return 0.0f;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  return std::acos(std::clamp(glm::dot(in, out) / lengths, -1.0f, 1.0f)) * DegPerRad;
}

float RouteFollower::PlannedSpeedKmh(float at, const DrivingStyle& style) const {
  float speed = style.cruiseKmh;
  // Far enough ahead that no corner beyond it could lower the speed from cruise.
  const float cruise = style.cruiseKmh / KmhPerMs;
  const float horizon = at + cruise * cruise / (2.0f * style.brakingMs2) + 5.0f;
  for (std::size_t i = 1; i + 1 < route_.size() && cumulative_[i] <= horizon; ++i) {
    // A corner just passed still counts while the car turns through it.
    if (cumulative_[i] < at - 3.0f) continue;
    speed = std::min(speed, BrakingKmh(CornerKmh(TurnDeg(i), style), cumulative_[i] - at, style));
  }
  for (const float gate : gatesAt_) {
    if (gate < at - 2.0f) continue;
    // The gate speed is reached gateApproachM before the gate and held until 2 m past it.
    speed = std::min(speed, BrakingKmh(style.gateKmh, gate - style.gateApproachM - at, style));
  }
  // Profile limits are stored for 1 m/s² and scale with the square root of the allowance.
  const float allowance = std::sqrt(style.crestMs2);
  for (std::size_t i = 0; i < profileKmh_.size(); ++i) {
    const float sampleAt = static_cast<float>(i) * ProfileStepM;
    if (sampleAt < at - ProfileStepM) continue;
    if (sampleAt > horizon) break;
    speed = std::min(speed, BrakingKmh(profileKmh_[i] * allowance, sampleAt - at, style));
  }
  const float toEnd = lengthM() - at;
  // Zero here is what makes Follow pull the handbrake. An empty route has length 0, so it ends
  // here too.
  if (toEnd < 0.5f) return 0.0f;
  if (toEnd < style.approachM) return std::min(speed, style.arrivalKmh);
  return std::min(speed, BrakingKmh(style.arrivalKmh, toEnd - style.approachM, style));
}

float RouteFollower::PursuitSteer(const CarPose& car, const DrivingStyle& style) const {
  const float speedMs = std::abs(car.forwardKmh) / KmhPerMs;
  const float lookAhead = std::clamp(style.lookAheadM + style.lookAheadSeconds * speedMs,
                                     style.lookAheadM, style.maxLookAheadM);
  const glm::vec2 toTarget = PointAt(progress_ + lookAhead) - Flat(car.position);
  const float distance = glm::length(toTarget);
  if (distance < 0.1f) return 0.0f;
  // In this left-handed world the right of a heading (x, z) is (z, -x).
  const glm::vec2 forward = glm::normalize(Flat(car.forward) + glm::vec2(0.0f, 1e-6f));
  const glm::vec2 right(forward.y, -forward.x);
  const float side = glm::dot(toTarget, right);
  const float ahead = glm::dot(toTarget, forward);
  // With the target beside or behind, the car turns at full lock toward its side, and to the right
  // when it is dead astern.
  if (ahead <= 0.0f) return side >= 0.0f ? 1.0f : -1.0f;
  const float alpha = std::atan2(side, ahead);
  // Wheel angle of the arc through the target: with a 2.6 m wheelbase and a target 10 m away and
  // 30 degrees off, about 14.6 degrees.
  const float wheelDeg = std::atan(2.0f * car.wheelbaseM * std::sin(alpha) / distance) * DegPerRad;
  const float t =
      std::clamp(std::abs(car.forwardKmh) / std::max(car.topSpeedKmh, 1.0f), 0.0f, 1.0f);
  // The lock narrows with speed, so the same wheel angle needs more stick: at half of top speed
  // the default lock is 21.5 degrees, and 14.6 becomes 0.68.
  const float lockDeg = car.maxSteerDeg + (car.highSpeedSteerDeg - car.maxSteerDeg) * t;
  return std::clamp(wheelDeg / std::max(lockDeg, 1.0f), -1.0f, 1.0f);
}

DriveCommand RouteFollower::Follow(const CarPose& car, const DrivingStyle& style, float dt) {
  Track(car.position);
  DriveCommand command;
  // At 6 per second and a 1/60 s frame the stick moves at most 0.1.
  steer_ = MoveToward(steer_, PursuitSteer(car, style), style.steerRatePerS * dt);
  command.steer = steer_;
  // Looking a little ahead on the plan makes up for the time the brakes take to bite.
  const float anticipateM = std::max(car.forwardKmh, 0.0f) / KmhPerMs * 0.6f;
  // The limit at the car still counts, or it would speed up inside a corner as soon as the point
  // ahead was past it.
  const float target =
      std::min(PlannedSpeedKmh(progress_, style), PlannedSpeedKmh(progress_ + anticipateM, style));
  if (target < 1.0f && car.forwardKmh < 4.0f) {
    command.handbrake = true;
    return command;
  }
  // The stick is proportional to the error, 6 km/h for full travel, within the style's caps: 3
  // km/h too slow gives 0.5.
  command.vertical =
      std::clamp((target - car.forwardKmh) / 6.0f, -style.maxBrake, style.maxThrottle);
  // Down on the stick at a standstill would reverse, which the plan never wants here.
  if (command.vertical < 0.0f && car.forwardKmh < 3.0f) command.vertical = 0.0f;
  return command;
}

}  // namespace trailhead::app
