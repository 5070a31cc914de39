#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/boot/route_follower.h"
#include "platform/engine/ref.h"

namespace trailhead::input {
struct InputState;
}
namespace trailhead::vehicle {
class CarController;
}
namespace trailhead::nav {
class NavSurface;
class RoutePlanner;
}  // namespace trailhead::nav

namespace trailhead::app {

/// Drives one car to a goal through the player's controls: plans on the level's NavSurface,
/// follows the route, re-plans when off it, backs off when it makes no progress, and asks for
/// a reset when the car lies on its side or roof. Main thread.
class RouteDriver {
 public:
  static constexpr float StuckSeconds = 3.0f;
  static constexpr float ArrivedM = 1.5f;

  RouteDriver(engine::Ref<vehicle::CarController> car, const glm::vec3& goal, DrivingStyle style);

  /// One frame at game time `now` (seconds): reads the car and writes its controls into
  /// `input` the way a gamepad would.
  void Drive(input::InputState& input, double now, float dt);
  /// Lets go of the controls it writes.
  static void Release(input::InputState& input);

  /// The car lies on its side or roof and has stopped: it needs a reset.
  bool wantsReset() const { return wantsReset_; }
  /// The reset was asked for; the driver plans again from where the car now stands.
  void ResetDone(double now);

  /// Stops and holds the car where it is from now on.
  void Stop() { arrived_ = true; }
  bool arrived() const { return arrived_; }
  const RouteFollower& follower() const { return follower_; }
  int recoveries() const { return recoveries_; }

 private:
  enum class Phase { Forward, Reversing };

  CarPose Pose() const;
  /// Where the level's gates stand: they open only as the car comes near.
  std::vector<glm::vec3> Gates() const;
  std::shared_ptr<nav::RoutePlanner> GentlePlanner(nav::NavSurface& surface);
  void Plan(double now);
  void WatchProgress(double now);
  void WatchAttitude(double now);
  DriveCommand Reverse(double now);

  engine::Ref<vehicle::CarController> car_;
  glm::vec3 goal_;
  DrivingStyle style_;
  RouteFollower follower_;
  std::shared_ptr<nav::RoutePlanner> gentlePlanner_;
  Phase phase_ = Phase::Forward;
  bool planned_ = false;
  bool arrived_ = false;
  bool wantsReset_ = false;
  double lastPlan_ = -1e9;
  double lastProgress_ = 0.0;
  float bestRemaining_ = 0.0f;
  double reverseStart_ = 0.0;
  glm::vec3 reverseFrom_{0.0f};
  float reverseSteer_ = 0.0f;
  double tippedSince_ = -1.0;
  double resetAt_ = -1e9;
  int recoveries_ = 0;
};

/// "(x, z)" in whole metres, for the bot's log lines.
std::string Where(const glm::vec3& p);

}  // namespace trailhead::app
