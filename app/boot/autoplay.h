#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/boot/options.h"
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"

namespace trailhead::input {
struct InputState;
}
namespace trailhead::vehicle {
class CarController;
}
namespace trailhead::sdk {
class NavSurface;
class RoutePlanner;
}  // namespace trailhead::sdk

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
};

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
  float progress_ = 0.0f;
  float offRoute_ = 0.0f;
  std::size_t segment_ = 0;
  float steer_ = 0.0f;
};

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
  std::shared_ptr<sdk::RoutePlanner> GentlePlanner(sdk::NavSurface& surface);
  void Plan(double now);
  void WatchProgress(double now);
  void WatchAttitude(double now);
  DriveCommand Reverse(double now);

  engine::Ref<vehicle::CarController> car_;
  glm::vec3 goal_;
  DrivingStyle style_;
  RouteFollower follower_;
  std::shared_ptr<sdk::RoutePlanner> gentlePlanner_;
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

/// The `--autoplay` bot. It checks the chosen mission at boot (a locked level is a usage
/// error), goes through the menus as a player would (accepts the first-run panels, picks the
/// mode, steps to the chosen vehicle and buys it when it is not owned and affordable, else
/// steps back to vehicle 0, picks the level), starts the mission from the objective panel,
/// drives to the parking point, waits for the end screen, leaves through Home and prints one
/// summary line. A run that starts in the gameplay scene settles the vehicle at boot instead.
///
/// A frame system rather than a component: it lives across the scene loads of the run, and
/// its BeginFrame runs after the input system's polling, so what it writes into the input
/// state is what the jeep's DrivingInput reads in the same frame. Clicks run whole frames of
/// their own, so they happen between frames (`AfterFrame`), never inside one. The game owns
/// it, adds it after the platform systems and removes it before the engine goes. Main thread.
class Autoplay final : public engine::FrameSystem {
 public:
  Autoplay(engine::Engine& engine, const Options& options, std::filesystem::path contentDir);
  ~Autoplay() override;
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  /// Before the first scene: the run must lead to a mission, and the chosen level must be
  /// unlocked in its mode. False with the reason in `error` when not.
  bool CheckChoices(std::string* error) const;
  /// After the first scene is built, for a run that skips the menus: owns, buys or falls back
  /// to vehicle 0. A run through the menus does this with the vehicle selection's buttons.
  void SettleVehicle();

  /// Called once when the end screen has finished, before the bot leaves it (the game writes
  /// the run's screenshot there, so that it shows the finish).
  std::function<void()> onEndScreen;

  /// Writes the driving controls while the mission runs.
  void BeginFrame() override;
  /// Between frames: moves through the stages of the run (clicks and scene changes).
  void AfterFrame();

  /// The mission runs and the bot drives.
  bool driving() const { return stage_ == Stage::Driving; }
  /// The run's exit code once the bot has finished; empty before.
  std::optional<int> exitCode() const { return exitCode_; }

 private:
  enum class Stage { Boot, Menu, Objective, Driving, EndScreen, Leaving, Done };

  int mode() const;
  int level() const;
  std::string ActiveScene() const;
  double Now() const;
  void Enter(Stage stage);
  bool ThroughMenus() const;
  /// Notes the vehicle wanted before the menus overwrite the stored choice.
  void StartMissionFromMenu();
  /// One step through the menu's panels per call: the topmost panel that is up decides the
  /// click, made once the panel has had time to settle (the level buttons pop in).
  void NavigateMenu();
  /// The name of the topmost menu panel that is up, or empty.
  std::string TopPanel() const;
  void ChooseVehicle();
  void ChooseLevel();
  /// Clicks through the real hit-testing and logs the step; false when the press missed.
  bool Click(const std::string& button, const std::string& step);
  void WaitForObjective();
  void BeginDriving();
  void WatchDriving();
  void WaitForEndScreen();
  void WaitForMenu();
  void Finish(int code);
  void Abort(const std::string& why);

  engine::Engine& engine_;
  Options options_;
  std::filesystem::path contentDir_;
  Stage stage_ = Stage::Boot;
  double stageSince_ = 0.0;
  double lastClick_ = -1e9;
  double levelTime_ = 0.0;
  bool sawGamePlay_ = false;
  std::string panel_;
  double panelSince_ = 0.0;
  // The vehicle selection starts at vehicle 0 with every load of the menu.
  int wantedVehicle_ = 0;
  int targetVehicle_ = 0;
  int shownVehicle_ = 0;
  std::optional<RouteDriver> driver_;
  bool outcomeComplete_ = false;
  bool endScreenSeen_ = false;
  std::string reason_;
  int reward_ = 0;
  float seconds_ = 0.0f;
  std::optional<int> exitCode_;
};

}  // namespace trailhead::app
