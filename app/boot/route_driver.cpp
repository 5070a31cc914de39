/*
 * Drives a car to a goal point by writing gamepad steering, throttle and handbrake into the input
 * state. Drive is the per-frame entry: it plans a route on first use, lets the follower turn the
 * car's pose into a command, and watches for a car that is stuck or tipped over. A stuck car backs
 * off and then gets a new route, while a tipped one raises a reset request that ResetDone clears.
 * Every timer compares the `now` values passed in, so they must all come from one clock.
 */
#include "app/boot/route_driver.h"

#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "mission/door_anim.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/nav/route_planner.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/vehicle/car_controller.h"
namespace trailhead::app {
namespace {

using engine::Log;

constexpr std::size_t HandbrakeButton = SDL_CONTROLLER_BUTTON_A;

// Re-plan when the car is this far off its route, at most once per ReplanInterval.
constexpr float OffRouteM = 6.0f;
constexpr double ReplanInterval = 1.0;
// Progress that counts: the remaining route must shrink by this much.
constexpr float ProgressStepM = 1.0f;
// A recovery backs off this far, or for this long.
constexpr float ReverseDistanceM = 5.0f;
constexpr double ReverseSeconds = 2.5;
// Lying on a side or the roof: the up axis this close to horizontal or lower, this slow, this
// long.
constexpr float TippedUpY = 0.35f;
constexpr float TippedKmh = 5.0f;
constexpr double TippedSeconds = 1.5;
constexpr double ResetCooldown = 4.0;

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

std::string Metres(float value) { return std::to_string(static_cast<int>(std::lround(value))); }

// The ground the level's surface plans on, as its planner finds it.
std::shared_ptr<const physics::TerrainData> TerrainOf(nav::NavSurface* surface) {
  const auto* collider =
      surface != nullptr
          ? surface->gameObject().GetComponentInChildren<physics::TerrainCollider>(true)
          : nullptr;
  return collider != nullptr ? collider->terrain() : nullptr;
}

// The returned function shares ownership of the terrain, so the heights stay valid for as long as
// the follower keeps it. Without terrain it is an empty function.
RouteFollower::HeightField GroundOf(nav::NavSurface* surface) {
  std::shared_ptr<const physics::TerrainData> terrain = TerrainOf(surface);
  if (terrain == nullptr) return {};
  return [terrain](float x, float z) { return terrain->SurfaceHeightAt(x, z); };
}

}  // namespace

std::string Where(const glm::vec3& p) { return "(" + Metres(p.x) + ", " + Metres(p.z) + ")"; }

// Pose dereferences the car, so the style is fitted only when there is one; otherwise it stays as
// given.
RouteDriver::RouteDriver(engine::Ref<vehicle::CarController> car, const glm::vec3& goal,
                         DrivingStyle style)
    : car_(std::move(car)), goal_(goal), style_(style) {
  if (car_) style_ = FittedTo(style, Pose());
}

// Needs a live car, as nothing here checks for null. Braking is force over mass, so 12000 N on
// 1500 kg gives 8 m/s², and the 1 kg floor avoids dividing by zero.
CarPose RouteDriver::Pose() const {
  const vehicle::CarController& car = *car_;
  const vehicle::VehicleTuning& tuning = car.tuning();
  CarPose pose;
  pose.position = car.transform().position();
  pose.forward = car.transform().forward();
  pose.forwardKmh = car.forwardSpeedKmh();
  pose.wheelbaseM = tuning.wheelbaseM;
  pose.maxSteerDeg = tuning.maxSteerDeg;
  pose.highSpeedSteerDeg = tuning.highSpeedSteerDeg;
  pose.topSpeedKmh = tuning.topSpeedKmh;
  pose.gripSlip = tuning.gripSlip;
  pose.brakeMs2 = tuning.brakeForceN / std::max(tuning.massKg, 1.0f);
  return pose;
}

std::vector<glm::vec3> RouteDriver::Gates() const {
  std::vector<glm::vec3> gates;
  if (const engine::Engine* engine = engine::Engine::Current()) {
    for (const mission::DoorAnim* door : engine->FindObjectsOfType<mission::DoorAnim>())
      gates.push_back(door->transform().position());
  }
  return gates;
}

// Returns null when the style sets no slope limit, there is no terrain, or no gentler grid reaches
// the goal. A grid that works is kept for later plans, but a failed search is repeated, with all
// its builds, at the next plan.
std::shared_ptr<nav::RoutePlanner> RouteDriver::GentlePlanner(nav::NavSurface& surface) {
  if (gentlePlanner_ != nullptr || style_.maxSlopeDeg <= 0.0f) return gentlePlanner_;
  const std::shared_ptr<const physics::TerrainData> ground = TerrainOf(&surface);
  if (ground == nullptr) return nullptr;
  // The gentlest grid on which the goal can be reached from here; steeper ones only as needed.
  const glm::vec3 from = car_->transform().position();
  // With a style limit of 20 and a surface limit of 30 this tries 20, 24 and 28, then gives up.
  // The surface's own limit is left to its own planner.
  for (float slope = style_.maxSlopeDeg; slope < surface.settings.maxSlopeDeg; slope += 4.0f) {
    nav::RoutePlannerSettings settings = surface.settings;
    settings.maxSlopeDeg = slope;
    auto planner = std::make_shared<nav::RoutePlanner>();
    planner->Build(*ground, settings, physics::PhysicsWorld::Current());
    if (planner->HasPath(from, goal_)) {
      gentlePlanner_ = planner;
      break;
    }
  }
  return gentlePlanner_;
}

void RouteDriver::Plan(double now) {
  const glm::vec3 from = car_->transform().position();
  std::vector<glm::vec3> corners;
  nav::NavSurface* surface = nav::NavSurface::Find();
  bool found = false;
  if (surface != nullptr) {
    // The gentle grid goes first. The surface's planner is the fallback, also when a kept gentle
    // grid has no path from where the car is now.
    for (const auto& planner : {GentlePlanner(*surface), surface->planner()}) {
      if (planner != nullptr && planner->FindPath(from, goal_, &corners)) {
        found = true;
        break;
      }
    }
  }
  if (!found) corners = {from, goal_};
  follower_.SetRoute(std::move(corners), GroundOf(surface));
  follower_.SetGates(Gates());
  const std::string what = planned_ ? "re-planned" : "route planned";
  if (found) {
    Log::Info("autoplay: " + what + " from " + Where(from) + ": " + Metres(follower_.lengthM()) +
              " m, " + std::to_string(follower_.route().size()) + " points");
  } else {
    Log::Warning("autoplay: no route on the level's surface from " + Where(from) +
                 "; heading straight for the goal, " + Metres(follower_.lengthM()) + " m");
  }
  planned_ = true;
  lastPlan_ = now;
  // The car has to be located on the new route before the remaining length is read as the baseline
  // for progress.
  follower_.Track(from);
  bestRemaining_ = follower_.remainingM();
}

// The baseline moves only on counted progress, so slow creeping adds up: from a best of 100 m,
// 99.5 m does not count but 98.9 m does and restarts the timer.
void RouteDriver::WatchProgress(double now) {
  const float remaining = follower_.remainingM();
  if (remaining < bestRemaining_ - ProgressStepM) {
    bestRemaining_ = remaining;
    lastProgress_ = now;
  }
  if (now - lastProgress_ < StuckSeconds) return;
  ++recoveries_;
  phase_ = Phase::Reversing;
  reverseStart_ = now;
  reverseFrom_ = car_->transform().position();
  // Backing off with the wheels turned the other way points the nose toward the route.
  const float wanted = follower_.PursuitSteer(Pose(), style_);
  // A clear wish to steer, say 0.4, gives full opposite lock, -1. Near straight ahead the side
  // alternates with the recovery count, -1 on the first and 1 on the second, so repeated attempts
  // differ.
  reverseSteer_ = std::abs(wanted) > 0.1f ? (wanted > 0.0f ? -1.0f : 1.0f)
                                          : (recoveries_ % 2 == 0 ? 1.0f : -1.0f);
  Log::Info("autoplay: stuck at " + Where(reverseFrom_) + " with " + Metres(remaining) +
            " m to go; backing off (recovery " + std::to_string(recoveries_) + ")");
}

// The up axis drops below 0.35 at a tilt of roughly 70 degrees. A negative `tippedSince_` means
// not tipped. Coming upright restarts the timer but does not withdraw a request already made.
void RouteDriver::WatchAttitude(double now) {
  const bool tipped = car_->transform().up().y < TippedUpY && car_->speedKmh() < TippedKmh;
  if (!tipped) {
    tippedSince_ = -1.0;
    return;
  }
  if (tippedSince_ < 0.0) tippedSince_ = now;
  if (now - tippedSince_ >= TippedSeconds && now - resetAt_ >= ResetCooldown) wantsReset_ = true;
}

DriveCommand RouteDriver::Reverse(double now) {
  const float moved = glm::length(Flat(car_->transform().position()) - Flat(reverseFrom_));
  // The time limit ends the manoeuvre when something behind blocks the car. The new plan starts
  // from where it stopped, and the frame that ends it sends a neutral command.
  if (moved >= ReverseDistanceM || now - reverseStart_ >= ReverseSeconds) {
    phase_ = Phase::Forward;
    Plan(now);
    lastProgress_ = now;
    return {};
  }
  DriveCommand command;
  command.steer = reverseSteer_;
  command.vertical = -0.8f;
  return command;
}

void RouteDriver::Drive(input::InputState& input, double now, float dt) {
  vehicle::CarController* car = car_.get();
  // A body that is still kinematic rides its carrier or waits for the start: hands off.
  if (car == nullptr || car->rigidbody().isKinematic()) {
    Release(input);
    // Waiting must not count towards being stuck, so the progress timer is held at the present.
    lastProgress_ = now;
    return;
  }
  if (!planned_) {
    Plan(now);
    lastProgress_ = now;
  }
  const glm::vec3 position = car->transform().position();
  // Arrival latches: a car later pushed away keeps its handbrake on and is not driven back.
  if (!arrived_ && glm::length(Flat(position) - Flat(goal_)) < ArrivedM) {
    arrived_ = true;
    Log::Info("autoplay: at the parking point " + Where(goal_));
  }
  DriveCommand command;
  WatchAttitude(now);
  if (arrived_) {
    command.handbrake = true;
    // Negative throttle brakes a rolling car but also drives it backwards, as Reverse uses it, so
    // it is dropped at 3 km/h and below.
    command.vertical = car->forwardSpeedKmh() > 3.0f ? -1.0f : 0.0f;
  } else if (phase_ == Phase::Reversing) {
    command = Reverse(now);
  } else {
    command = follower_.Follow(Pose(), style_, dt);
    if (follower_.offRouteM() > OffRouteM && now - lastPlan_ >= ReplanInterval) {
      // Plan resets the baseline to the new route's length. Keeping the smaller value, 80 m when
      // the new route is 120 m, stops repeated re-planning from passing as progress.
      const float best = bestRemaining_;
      Plan(now);
      bestRemaining_ = std::min(bestRemaining_, best);
    }
    // If this starts a recovery, the forward command above still goes out and reversing begins on
    // the next frame.
    WatchProgress(now);
  }
  input.gamepadSteer = command.steer;
  input.gamepadThrottle = command.vertical;
  input.gamepadButtonHeld[HandbrakeButton] = command.handbrake;
}

void RouteDriver::Release(input::InputState& input) {
  input.gamepadSteer = 0.0f;
  input.gamepadThrottle = 0.0f;
  input.gamepadButtonHeld[HandbrakeButton] = false;
}

// Call this once the car has been put back, since the new route starts at its current position. It
// also starts the cooldown before another reset can be requested.
void RouteDriver::ResetDone(double now) {
  wantsReset_ = false;
  resetAt_ = now;
  tippedSince_ = -1.0;
  phase_ = Phase::Forward;
  if (car_) Plan(now);
  lastProgress_ = now;
}

}  // namespace trailhead::app
