#include "app/boot/autoplay.h"

#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include <nlohmann/json.hpp>

#include "content/vehicle_template.h"
#include "mission/game_manager.h"
#include "mission/item_script.h"
#include "mission/level_info.h"
#include "mission/m_car_controller.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/sdk/route_planner.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car_controller.h"
#include "progress/data_container.h"
#include "progress/database_manager.h"
#include "progress/player_prefs_handler.h"

namespace trailhead::app {
namespace {

using engine::Log;

constexpr float KmhPerMs = 3.6f;
constexpr float DegPerRad = 57.2957795f;
constexpr std::size_t HandbrakeButton = SDL_CONTROLLER_BUTTON_A;

// Waits longer than any stage of a healthy run, in real seconds; past them the run is broken.
constexpr double StageTimeout = 240.0;
// Between two clicks on the same button, so that a panel that animates in gets time.
constexpr double ClickInterval = 0.5;
// A menu panel that has just come up is left this long before the bot clicks on it.
constexpr double PanelSettleSeconds = 0.5;

// The menu's panels, topmost first: overlays before the screens below them. The first-run and
// other overlays are answered with the button given; an empty button leaves the screen to the
// bot's own choice (or, for the loading screen, to the wait).
struct MenuPanel {
  const char* panel;
  const char* button;
  const char* step;
};
constexpr MenuPanel MenuPanels[] = {
    {"PolicyPanel", "AcceptPolicyButton", "accepting the privacy policy"},
    {"NotEnoughCashPanel", "CloseNotEnoughCashButton", "closing the not-enough-cash notice"},
    {"StorePanel", "CloseStoreButton", "closing the store"},
    {"DailyRewardPanel", "DailyCloseButton", "closing the daily reward"},
    {"AchievementsPanel", "AchievementsCloseButton", "closing the achievements"},
    {"SettingsPanel", "SettingsBackButton", "closing the settings"},
    {"QuitPanel", "QuitNoButton", "staying in the game"},
    {"LoadingPanel", "", ""},
    {"LevelSelectionPanel", "", ""},
    {"VehicleSelectionPanel", "", ""},
    {"ModePanel", "", ""},
    {"MainPanel", "PlayButton", "PLAY"},
};

// The price in a buy button's caption ("Buy: 5000"), or -1.
int PriceIn(const std::string& caption) {
  const std::size_t digits = caption.find_first_of("0123456789");
  if (digits == std::string::npos) return -1;
  return std::atoi(caption.c_str() + digits);
}

std::string TextOf(engine::GameObject* object) {
  const auto* label = object != nullptr ? object->GetComponentInChildren<ui::Text>(true) : nullptr;
  return label != nullptr ? label->text : std::string();
}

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

// Hundredths of a second, as the summary line gives them.
double Hundredths(float seconds) {
  return std::round(static_cast<double>(seconds) * 100.0) / 100.0;
}

std::string Seconds(float seconds) { return nlohmann::json(Hundredths(seconds)).dump(); }

std::string Where(const glm::vec3& p) { return "(" + Metres(p.x) + ", " + Metres(p.z) + ")"; }

// The speed allowed through a corner that turns by `turnDeg`.
float CornerKmh(float turnDeg, const DrivingStyle& style) {
  if (turnDeg > 90.0f) return style.cornerKmh * std::max(0.6f, 1.0f - (turnDeg - 90.0f) / 180.0f);
  const float sharpness = std::clamp((turnDeg - 10.0f) / 80.0f, 0.0f, 1.0f);
  return style.cruiseKmh + (style.cornerKmh - style.cruiseKmh) * sharpness;
}

// Highest speed from which the style's braking comes down to `endKmh` within `distanceM`.
float BrakingKmh(float endKmh, float distanceM, const DrivingStyle& style) {
  const float end = endKmh / KmhPerMs;
  return std::sqrt(end * end + 2.0f * style.brakingMs2 * std::max(distanceM, 0.0f)) * KmhPerMs;
}

float MoveToward(float value, float target, float step) {
  return value + std::clamp(target - value, -step, step);
}

bool AnyItemScript(engine::Engine& engine) {
  // Cargo may wait inactive until driving begins, so hidden pieces count too.
  for (engine::Scene* scene : engine.loadedScenes()) {
    for (const auto& root : scene->roots()) {
      if (root->GetComponentInChildren<mission::ItemScript>(true) != nullptr) return true;
    }
  }
  return false;
}

// The ground the level's surface plans on, as its planner finds it.
std::shared_ptr<const physics::TerrainData> TerrainOf(sdk::NavSurface* surface) {
  const auto* collider =
      surface != nullptr
          ? surface->gameObject().GetComponentInChildren<physics::TerrainCollider>(true)
          : nullptr;
  return collider != nullptr ? collider->terrain() : nullptr;
}

RouteFollower::HeightField GroundOf(sdk::NavSurface* surface) {
  std::shared_ptr<const physics::TerrainData> terrain = TerrainOf(surface);
  if (terrain == nullptr) return {};
  return [terrain](float x, float z) { return terrain->SurfaceHeightAt(x, z); };
}

const char* ReasonOf(mission::MissionCause cause) {
  switch (cause) {
    case mission::MissionCause::Water:
      return "water";
    case mission::MissionCause::Cargo:
      return "cargo";
    case mission::MissionCause::Time:
      return "time";
    default:
      return "";
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------

DrivingStyle DrivingStyle::Normal() { return {}; }

DrivingStyle DrivingStyle::Gentle() {
  DrivingStyle style;
  style.cruiseKmh = 36.0f;
  style.cornerKmh = 11.0f;
  style.brakingMs2 = 1.8f;
  style.arrivalKmh = 5.0f;
  style.maxThrottle = 0.55f;
  style.maxBrake = 0.5f;
  style.steerRatePerS = 1.6f;
  style.maxSlopeDeg = 10.0f;
  style.crestMs2 = 2.0f;
  return style;
}

// ---------------------------------------------------------------------------------------

void RouteFollower::SetRoute(std::vector<glm::vec3> corners, const HeightField& ground) {
  route_.clear();
  for (const glm::vec3& corner : corners) {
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
  if (ground) SampleProfile(ground);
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
  // Profile limits are stored for 1 m/s² and scale with the square root of the allowance.
  const float allowance = std::sqrt(style.crestMs2);
  for (std::size_t i = 0; i < profileKmh_.size(); ++i) {
    const float sampleAt = static_cast<float>(i) * ProfileStepM;
    if (sampleAt < at - ProfileStepM) continue;
    if (sampleAt > horizon) break;
    speed = std::min(speed, BrakingKmh(profileKmh_[i] * allowance, sampleAt - at, style));
  }
  const float toEnd = lengthM() - at;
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
  if (ahead <= 0.0f) return side >= 0.0f ? 1.0f : -1.0f;
  const float alpha = std::atan2(side, ahead);
  const float wheelDeg = std::atan(2.0f * car.wheelbaseM * std::sin(alpha) / distance) * DegPerRad;
  const float t =
      std::clamp(std::abs(car.forwardKmh) / std::max(car.topSpeedKmh, 1.0f), 0.0f, 1.0f);
  const float lockDeg = car.maxSteerDeg + (car.highSpeedSteerDeg - car.maxSteerDeg) * t;
  return std::clamp(wheelDeg / std::max(lockDeg, 1.0f), -1.0f, 1.0f);
}

DriveCommand RouteFollower::Follow(const CarPose& car, const DrivingStyle& style, float dt) {
  Track(car.position);
  DriveCommand command;
  steer_ = MoveToward(steer_, PursuitSteer(car, style), style.steerRatePerS * dt);
  command.steer = steer_;
  // Looking a little ahead on the plan makes up for the time the brakes take to bite.
  const float anticipateM = std::max(car.forwardKmh, 0.0f) / KmhPerMs * 0.6f;
  const float target =
      std::min(PlannedSpeedKmh(progress_, style), PlannedSpeedKmh(progress_ + anticipateM, style));
  if (target < 1.0f && car.forwardKmh < 4.0f) {
    command.handbrake = true;
    return command;
  }
  command.vertical =
      std::clamp((target - car.forwardKmh) / 6.0f, -style.maxBrake, style.maxThrottle);
  // Down on the stick at a standstill would reverse, which the plan never wants here.
  if (command.vertical < 0.0f && car.forwardKmh < 3.0f) command.vertical = 0.0f;
  return command;
}

// ---------------------------------------------------------------------------------------

RouteDriver::RouteDriver(engine::Ref<vehicle::CarController> car, const glm::vec3& goal,
                         DrivingStyle style)
    : car_(std::move(car)), goal_(goal), style_(style) {}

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
  return pose;
}

std::shared_ptr<sdk::RoutePlanner> RouteDriver::GentlePlanner(sdk::NavSurface& surface) {
  if (gentlePlanner_ != nullptr || style_.maxSlopeDeg <= 0.0f) return gentlePlanner_;
  const std::shared_ptr<const physics::TerrainData> ground = TerrainOf(&surface);
  if (ground == nullptr) return nullptr;
  // The gentlest grid on which the goal can be reached from here; steeper ones only as needed.
  const glm::vec3 from = car_->transform().position();
  for (float slope = style_.maxSlopeDeg; slope < surface.settings.maxSlopeDeg; slope += 4.0f) {
    sdk::RoutePlannerSettings settings = surface.settings;
    settings.maxSlopeDeg = slope;
    auto planner = std::make_shared<sdk::RoutePlanner>();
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
  sdk::NavSurface* surface = sdk::NavSurface::Find();
  bool found = false;
  if (surface != nullptr) {
    for (const auto& planner : {GentlePlanner(*surface), surface->planner()}) {
      if (planner != nullptr && planner->FindPath(from, goal_, &corners)) {
        found = true;
        break;
      }
    }
  }
  if (!found) corners = {from, goal_};
  follower_.SetRoute(std::move(corners), GroundOf(surface));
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
  follower_.Track(from);
  bestRemaining_ = follower_.remainingM();
}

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
  reverseSteer_ = std::abs(wanted) > 0.1f ? (wanted > 0.0f ? -1.0f : 1.0f)
                                          : (recoveries_ % 2 == 0 ? 1.0f : -1.0f);
  Log::Info("autoplay: stuck at " + Where(reverseFrom_) + " with " + Metres(remaining) +
            " m to go; backing off (recovery " + std::to_string(recoveries_) + ")");
}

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
    lastProgress_ = now;
    return;
  }
  if (!planned_) {
    Plan(now);
    lastProgress_ = now;
  }
  const glm::vec3 position = car->transform().position();
  if (!arrived_ && glm::length(Flat(position) - Flat(goal_)) < ArrivedM) {
    arrived_ = true;
    Log::Info("autoplay: at the parking point " + Where(goal_));
  }
  DriveCommand command;
  WatchAttitude(now);
  if (arrived_) {
    command.handbrake = true;
    command.vertical = car->forwardSpeedKmh() > 3.0f ? -1.0f : 0.0f;
  } else if (phase_ == Phase::Reversing) {
    command = Reverse(now);
  } else {
    command = follower_.Follow(Pose(), style_, dt);
    if (follower_.offRouteM() > OffRouteM && now - lastPlan_ >= ReplanInterval) {
      const float best = bestRemaining_;
      Plan(now);
      bestRemaining_ = std::min(bestRemaining_, best);
    }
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

void RouteDriver::ResetDone(double now) {
  wantsReset_ = false;
  resetAt_ = now;
  tippedSince_ = -1.0;
  phase_ = Phase::Forward;
  if (car_) Plan(now);
  lastProgress_ = now;
}

// ---------------------------------------------------------------------------------------

Autoplay::Autoplay(engine::Engine& engine, const Options& options, std::filesystem::path contentDir)
    : engine_(engine), options_(options), contentDir_(std::move(contentDir)) {}

Autoplay::~Autoplay() { RouteDriver::Release(input::Input::state()); }

int Autoplay::mode() const {
  return options_.mode ? *options_.mode : progress::PlayerPrefsHandler::CurrentMode();
}

int Autoplay::level() const {
  return options_.level ? *options_.level : progress::PlayerPrefsHandler::CurrentLevel();
}

bool Autoplay::CheckChoices(std::string* error) const {
  if (!options_.startScene.empty() && options_.startScene != "GamePlay" &&
      options_.startScene != "MainMenu") {
    *error = "--autoplay plays a mission: --start-scene must be GamePlay or MainMenu, not " +
             options_.startScene;
    return false;
  }
  const int m = mode();
  const int l = level();
  const std::string key = progress::DatabaseManager::ModeLevelsKey(m);
  const int unlocked = store::PlayerPrefs::GetInt(key, 0);
  if (l <= unlocked) return true;
  *error = "--autoplay: level " + std::to_string(l) + " of mode " + std::to_string(m) +
           " is locked; a level L is playable when L <= the stored progress " + key + " (" +
           std::to_string(unlocked) + " here)";
  return false;
}

bool Autoplay::ThroughMenus() const {
  return options_.startScene.empty() || options_.startScene == "MainMenu";
}

void Autoplay::SettleVehicle() {
  const int wanted = progress::PlayerPrefsHandler::CurrentVehicle();
  if (wanted == 0 || ThroughMenus()) return;
  const auto takeFirst = [](const std::string& why) {
    Log::Info("autoplay: " + why + "; taking vehicle 0");
    progress::PlayerPrefsHandler::CurrentVehicle(0);
  };
  std::string error;
  const std::vector<std::string> names = content::LoadVehicleList(contentDir_, &error);
  if (wanted < 0 || static_cast<std::size_t>(wanted) >= names.size())
    return takeFirst("there is no vehicle " + std::to_string(wanted));
  const std::string key = progress::DatabaseManager::VehicleKey(wanted);
  if (store::PlayerPrefs::GetInt(key, 0) != 0) return;
  const std::optional<content::VehicleDefinition> definition = content::VehicleDefinition::Load(
      contentDir_ / "JeepsPlayers" / (names[static_cast<std::size_t>(wanted)] + ".json"), &error);
  if (!definition) return takeFirst(error);
  progress::Data_Container* wallet = progress::Data_Container::Instance();
  const int coins = wallet != nullptr ? wallet->Coins() : store::PlayerPrefs::GetInt("Coins", 0);
  if (coins < definition->price) {
    return takeFirst("vehicle " + std::to_string(wanted) + " costs " +
                     std::to_string(definition->price) + " coins and the wallet holds " +
                     std::to_string(coins));
  }
  if (wallet != nullptr) {
    wallet->AddCoins(-definition->price);
  } else {
    store::PlayerPrefs::SetInt("Coins", coins - definition->price);
  }
  if (progress::DatabaseManager* database = progress::DatabaseManager::instance.get()) {
    database->SetVehicleUnlocked(wanted);
  } else {
    store::PlayerPrefs::SetInt(key, 1);
  }
  Log::Info("autoplay: bought vehicle " + std::to_string(wanted) + " for " +
            std::to_string(definition->price) + " coins");
}

std::string Autoplay::ActiveScene() const {
  const engine::Scene* scene = engine_.activeScene();
  return scene != nullptr ? scene->name : std::string();
}

double Autoplay::Now() const { return engine_.clock().realtime; }

void Autoplay::Enter(Stage stage) {
  stage_ = stage;
  stageSince_ = Now();
}

void Autoplay::BeginFrame() {
  if (stage_ != Stage::Driving || !driver_) return;
  driver_->Drive(input::Input::state(), engine_.clock().time, engine_.clock().deltaTime);
}

void Autoplay::AfterFrame() {
  if (stage_ == Stage::Done) return;
  const std::string scene = ActiveScene();
  if (scene == "GamePlay") sawGamePlay_ = true;
  // Driving ends with the countdown at the latest; the other stages are short.
  const double limit = stage_ == Stage::Driving ? levelTime_ + StageTimeout : StageTimeout;
  if (Now() - stageSince_ > limit) {
    Abort("the run has been waiting too long in one stage; giving up");
    return;
  }
  switch (stage_) {
    case Stage::Boot:
      if (scene == "GamePlay") {
        Enter(Stage::Objective);
      } else if (scene == "MainMenu") {
        Enter(Stage::Menu);
        StartMissionFromMenu();
      }
      break;
    case Stage::Menu:
      if (scene == "GamePlay") {
        Enter(Stage::Objective);
      } else if (scene == "MainMenu") {
        NavigateMenu();
      }
      break;
    case Stage::Objective:
      WaitForObjective();
      break;
    case Stage::Driving:
      WatchDriving();
      break;
    case Stage::EndScreen:
      WaitForEndScreen();
      break;
    case Stage::Leaving:
      WaitForMenu();
      break;
    case Stage::Done:
      break;
  }
}

void Autoplay::StartMissionFromMenu() {
  wantedVehicle_ = progress::PlayerPrefsHandler::CurrentVehicle();
  std::string error;
  const std::size_t count = content::LoadVehicleList(contentDir_, &error).size();
  if (wantedVehicle_ < 0 || static_cast<std::size_t>(wantedVehicle_) >= count) {
    Log::Info("autoplay: there is no vehicle " + std::to_string(wantedVehicle_) +
              "; taking vehicle 0");
    wantedVehicle_ = 0;
  }
  targetVehicle_ = wantedVehicle_;
  shownVehicle_ = 0;
  Log::Info("autoplay: at the menu; going to mode " + std::to_string(mode()) + ", level " +
            std::to_string(level()) + " with vehicle " + std::to_string(wantedVehicle_));
}

std::string Autoplay::TopPanel() const {
  for (const MenuPanel& entry : MenuPanels) {
    if (engine_.FindObject(entry.panel) != nullptr) return entry.panel;
  }
  return {};
}

bool Autoplay::Click(const std::string& button, const std::string& step) {
  lastClick_ = Now();
  Log::Info("autoplay: menu: " + step + " (" + button + ")");
  if (ui::ClickByName(button)) return true;
  Log::Warning("autoplay: menu: the click on " + button + " missed; trying again");
  return false;
}

void Autoplay::NavigateMenu() {
  const std::string panel = TopPanel();
  if (panel != panel_) {
    panel_ = panel;
    panelSince_ = Now();
  }
  if (panel.empty() || Now() - panelSince_ < PanelSettleSeconds ||
      Now() - lastClick_ < ClickInterval)
    return;
  const auto* entry = std::find_if(std::begin(MenuPanels), std::end(MenuPanels),
                                   [&](const MenuPanel& p) { return panel == p.panel; });
  if (*entry->button != '\0') {
    // A notice that the wallet falls short: the chosen vehicle is out of reach.
    if (panel == "NotEnoughCashPanel") targetVehicle_ = 0;
    Click(entry->button, entry->step);
  } else if (panel == "ModePanel") {
    Click("ModeButton" + std::to_string(mode()), "choosing mode " + std::to_string(mode()));
  } else if (panel == "VehicleSelectionPanel") {
    ChooseVehicle();
  } else if (panel == "LevelSelectionPanel") {
    ChooseLevel();
  }
}

void Autoplay::ChooseVehicle() {
  if (shownVehicle_ < targetVehicle_) {
    if (Click("VehicleNextButton", "next vehicle")) ++shownVehicle_;
    return;
  }
  if (shownVehicle_ > targetVehicle_) {
    if (Click("VehiclePrevButton", "previous vehicle")) --shownVehicle_;
    return;
  }
  const std::string shown = std::to_string(shownVehicle_);
  if (engine_.FindObject("SelectButton") != nullptr) {
    Click("SelectButton", "selecting vehicle " + shown);
    return;
  }
  if (engine_.FindObject("BuyButton") == nullptr) return;
  const int price = PriceIn(TextOf(engine_.FindObject("PriceText")));
  progress::Data_Container* wallet = progress::Data_Container::Instance();
  const int coins = wallet != nullptr ? wallet->Coins() : store::PlayerPrefs::GetInt("Coins", 0);
  if (shownVehicle_ != 0 && coins >= price) {
    Click("BuyButton", "buying vehicle " + shown + " for " + std::to_string(price) + " coins");
    return;
  }
  Log::Info("autoplay: menu: vehicle " + shown + " costs " + std::to_string(price) +
            " coins and the wallet holds " + std::to_string(coins) + "; going back to vehicle 0");
  targetVehicle_ = 0;
}

void Autoplay::ChooseLevel() {
  const std::string name = "LevelButton" + std::to_string(level());
  engine::GameObject* button = engine_.FindObject(name);
  const auto* selectable = button != nullptr ? button->GetComponent<ui::Button>() : nullptr;
  if (selectable == nullptr || !selectable->IsInteractable()) {
    Abort("the menu offers no playable " + name + " for mode " + std::to_string(mode()) +
          " (it reads \"" + TextOf(button) + "\")");
    return;
  }
  Click(name, "choosing level " + std::to_string(level()) + " (" + TextOf(button) + ")");
}

void Autoplay::WaitForObjective() {
  // The controller registers itself only once the mission has started, so a start that failed
  // is found by type.
  mission::GameManager* manager = mission::GameManager::instance.get();
  if (manager == nullptr) manager = engine_.FindObjectOfType<mission::GameManager>();
  if ((manager != nullptr && manager->startFailed()) ||
      (sawGamePlay_ && ActiveScene() != "GamePlay")) {
    Abort("the mission could not start (mode " + std::to_string(mode()) + ", level " +
          std::to_string(level()) + "); the game went back to the menu");
    return;
  }
  if (manager == nullptr || !manager->objectivePanel) return;
  const bool showing = manager->objectivePanel->activeInHierarchy();
  if (!showing) {
    // The panel went away after our click: the countdown runs.
    if (lastClick_ > stageSince_) BeginDriving();
    return;
  }
  if (Now() - lastClick_ < ClickInterval) return;
  lastClick_ = Now();
  ui::ClickByName("StartButton");
}

void Autoplay::BeginDriving() {
  mission::GameManager* manager = mission::GameManager::instance.get();
  vehicle::CarController* car = manager != nullptr && manager->vehicleObj
                                    ? manager->vehicleObj->GetComponent<vehicle::CarController>()
                                    : nullptr;
  if (car == nullptr || !manager->levelInfo || !manager->levelInfo->parkingPoint) {
    Abort("the mission started without a jeep or a parking point to drive to");
    return;
  }
  const glm::vec3 goal = manager->levelInfo->parkingPoint->transform.position();
  const bool cargo = AnyItemScript(engine_);
  levelTime_ = manager->levelInfo->levelTime;
  Log::Info("autoplay: mission started (mode " + std::to_string(mode()) + ", level " +
            std::to_string(level()) + "); driving to the parking point at " + Where(goal) +
            (cargo ? ", gently: there is cargo on board" : ""));
  driver_.emplace(car, goal, cargo ? DrivingStyle::Gentle() : DrivingStyle::Normal());
  Enter(Stage::Driving);
}

void Autoplay::WatchDriving() {
  mission::GameManager* manager = mission::GameManager::instance.get();
  if (manager == nullptr) {
    Abort("the mission controller went away while driving");
    return;
  }
  const mission::MissionCause cause = manager->cause();
  if (cause != mission::MissionCause::None) {
    outcomeComplete_ = cause == mission::MissionCause::Complete;
    reason_ = ReasonOf(cause);
    seconds_ = manager->outcomeSeconds();
    reward_ = outcomeComplete_ && manager->levelInfo ? manager->levelInfo->levelReward : 0;
    Log::Info(std::string("autoplay: outcome ") + (outcomeComplete_ ? "complete" : "fail") +
              (reason_.empty() ? "" : " (" + reason_ + ")") + " after " + Seconds(seconds_) +
              " s, reward " + std::to_string(reward_));
    driver_.reset();
    RouteDriver::Release(input::Input::state());
    Enter(Stage::EndScreen);
    return;
  }
  // Parked before the centre of the zone: stand still for the unloading.
  if (driver_ && manager->carController && manager->carController->isParked) driver_->Stop();
  if (driver_ && driver_->wantsReset()) {
    Log::Info("autoplay: the jeep lies on its side or roof; resetting it");
    ui::ClickByName("ResetCarButton");
    driver_->ResetDone(engine_.clock().time);
  }
}

void Autoplay::WaitForEndScreen() {
  mission::GameManager* manager = mission::GameManager::instance.get();
  if (manager == nullptr) {
    Abort("the mission controller went away before the end screen finished");
    return;
  }
  if (!manager->endScreenDone()) return;
  if (!endScreenSeen_) {
    endScreenSeen_ = true;
    if (onEndScreen) onEndScreen();
  }
  if (Now() - lastClick_ < ClickInterval) return;
  lastClick_ = Now();
  if (ui::ClickByName(outcomeComplete_ ? "CompleteHomeButton" : "FailHomeButton"))
    Enter(Stage::Leaving);
}

void Autoplay::WaitForMenu() {
  if (ActiveScene() != "MainMenu") return;
  progress::Data_Container* wallet = progress::Data_Container::Instance();
  const int coins = wallet != nullptr ? wallet->Coins() : store::PlayerPrefs::GetInt("Coins", 0);
  nlohmann::ordered_json line;
  line["outcome"] = outcomeComplete_ ? "complete" : "fail";
  line["reason"] =
      reason_.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(reason_);
  line["mode"] = mode();
  line["level"] = level();
  line["reward"] = reward_;
  line["coins"] = coins;
  line["seconds"] = Hundredths(seconds_);
  const std::string summary = line.dump();
  std::cout << summary << '\n';
  std::cout.flush();
  Log::Info("autoplay: back at the menu; " + summary);
  Finish(outcomeComplete_ ? 0 : 3);
}

void Autoplay::Finish(int code) {
  exitCode_ = code;
  stage_ = Stage::Done;
  driver_.reset();
  RouteDriver::Release(input::Input::state());
  engine::Application::Quit();
}

void Autoplay::Abort(const std::string& why) {
  Log::Error("autoplay: " + why);
  Finish(1);
}

}  // namespace trailhead::app
