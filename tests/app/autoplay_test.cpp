#include <gtest/gtest.h>

#include <SDL2/SDL_gamecontroller.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/boot/autoplay.h"
#include "content/level_definition.h"
#include "content/vehicle_template.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/nav/route_planner.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/store/key_value_store.h"
#include "platform/vehicle/car_controller.h"
#include "progress/player_prefs_handler.h"
#include "tests/support/gl_gate.h"
#include "tests/support/process.h"
#include "tests/support/sweep.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {
namespace {

using app::CarPose;
using app::DrivingStyle;
using app::RouteFollower;

RouteFollower Straight(float lengthM) {
  RouteFollower follower;
  follower.SetRoute({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, lengthM}});
  return follower;
}

// A sign error here sends the jeep away from its route on every level, so each quarter of the
// compass is checked: the world is left-handed, +X lies to the right of +Z.
TEST(AutoplaySteering, TurnsTowardATargetOnEitherSideWhateverTheHeading) {
  struct Case {
    glm::vec3 forward;
    glm::vec3 target;  // the route runs from the car to here
    float sign;
  };
  const Case cases[] = {
      {{0, 0, 1}, {10, 0, 20}, 1.0f},    // heading +Z, target to the right (+X)
      {{0, 0, 1}, {-10, 0, 20}, -1.0f},  // heading +Z, target to the left
      {{1, 0, 0}, {20, 0, -10}, 1.0f},   // heading +X: its right is -Z
      {{-1, 0, 0}, {-20, 0, -10}, -1.0f},
      {{0, 0, -1}, {-10, 0, -20}, 1.0f},  // heading -Z: its right is -X
      {{0, 0, 1}, {0, 0, 30}, 0.0f},
  };
  for (const Case& c : cases) {
    RouteFollower follower;
    follower.SetRoute({{0, 0, 0}, c.target});
    CarPose car;
    car.forward = c.forward;
    const float steer = follower.PursuitSteer(car, DrivingStyle::Normal());
    SCOPED_TRACE(::testing::Message() << "forward " << c.forward.x << "," << c.forward.z);
    if (c.sign == 0.0f) {
      EXPECT_NEAR(steer, 0.0f, 1e-3f);
    } else {
      EXPECT_GT(steer * c.sign, 0.1f);
    }
  }
}

TEST(AutoplaySpeedPlan, SlowsBeforeASharpCornerAndComesToRestAtTheEnd) {
  const DrivingStyle style = DrivingStyle::Normal();
  RouteFollower follower;
  // 200 m north, a right-angle turn, then 200 m east.
  follower.SetRoute({{0, 0, 0}, {0, 0, 200}, {200, 0, 200}});
  EXPECT_FLOAT_EQ(follower.PlannedSpeedKmh(20.0f, style), style.cruiseKmh);
  EXPECT_LT(follower.PlannedSpeedKmh(185.0f, style), style.cruiseKmh);
  EXPECT_NEAR(follower.PlannedSpeedKmh(200.0f, style), style.cornerKmh, 1.0f);
  EXPECT_LT(follower.PlannedSpeedKmh(399.0f, style), 10.0f);

  // A gentle bend keeps most of the speed.
  RouteFollower bend;
  bend.SetRoute({{0, 0, 0}, {0, 0, 200}, {30, 0, 400}});
  EXPECT_GT(bend.PlannedSpeedKmh(200.0f, style), 0.8f * style.cruiseKmh);
}

// A crest taken too fast throws the jeep (and its cargo) into the air.
TEST(AutoplaySpeedPlan, SlowsForASharpCrestAheadButNotOnLevelGround) {
  const DrivingStyle style = DrivingStyle::Normal();
  const auto crest = [](float, float z) {
    return 4.0f * std::exp(-std::pow((z - 150.0f) / 8.0f, 2.0f));
  };
  RouteFollower hill;
  hill.SetRoute({{0, 0, 0}, {0, 0, 300}}, crest);
  RouteFollower level;
  level.SetRoute({{0, 0, 0}, {0, 0, 300}}, [](float, float) { return 2.0f; });
  EXPECT_LT(hill.PlannedSpeedKmh(150.0f, style), 0.7f * style.cruiseKmh);
  EXPECT_LT(hill.PlannedSpeedKmh(130.0f, style), style.cruiseKmh) << "it brakes before the top";
  EXPECT_FLOAT_EQ(hill.PlannedSpeedKmh(40.0f, style), style.cruiseKmh);
  EXPECT_FLOAT_EQ(level.PlannedSpeedKmh(150.0f, style), style.cruiseKmh);
}

TEST(AutoplaySpeedPlan, StopsOnTheHandbrakeAtTheEndInsteadOfReversing) {
  RouteFollower follower = Straight(20.0f);
  CarPose car;
  car.position = {0, 0, 19.8f};
  car.forwardKmh = 0.5f;
  const app::DriveCommand command = follower.Follow(car, DrivingStyle::Normal(), 1.0f / 60);
  EXPECT_TRUE(command.handbrake);
  EXPECT_GE(command.vertical, 0.0f) << "down on the stick at a standstill would reverse";

  // Overshooting fast, it brakes.
  car.forwardKmh = 30.0f;
  EXPECT_LT(follower.Follow(car, DrivingStyle::Normal(), 1.0f / 60).vertical, 0.0f);
}

// One policy for every jeep: its speeds come from the car's physics alone, so a faster,
// grippier car with stronger brakes plans faster, and the free jeep keeps the usual pace.
TEST(AutoplaySpeedPlan, TheStyleFollowsTheCarsPhysics) {
  CarPose free;
  free.topSpeedKmh = 105.0f;
  free.gripSlip = 1.6f;
  free.brakeMs2 = 6.0f;
  CarPose strong = free;
  strong.topSpeedKmh = 150.0f;
  strong.gripSlip = 2.1f;
  strong.brakeMs2 = 6.7f;
  for (const DrivingStyle& style : {DrivingStyle::Normal(), DrivingStyle::Gentle()}) {
    const DrivingStyle slow = app::FittedTo(style, free);
    const DrivingStyle fast = app::FittedTo(style, strong);
    const bool cargo = style.cargoCruiseCapKmh > 0.0f;
    SCOPED_TRACE(cargo ? "gentle" : "normal");
    // With cargo on board the load, not the car, sets the ceiling.
    EXPECT_GT(fast.cruiseKmh, cargo ? slow.cruiseKmh : slow.cruiseKmh * 1.3f);
    EXPECT_GT(fast.cornerKmh, cargo ? slow.cornerKmh : slow.cornerKmh * 1.1f);
    if (cargo) {
      EXPECT_LE(fast.cruiseKmh, style.cargoCruiseCapKmh);
      EXPECT_LE(fast.cornerKmh, style.cargoCornerCapKmh);
    }
    EXPECT_GT(fast.brakingMs2, slow.brakingMs2);
    EXPECT_LE(slow.cornerKmh, slow.cruiseKmh);
  }
  const DrivingStyle usual = app::FittedTo(DrivingStyle::Normal(), free);
  EXPECT_NEAR(usual.cruiseKmh, 55.0f, 1.0f);
  EXPECT_NEAR(usual.cornerKmh, 16.0f, 0.5f);
  EXPECT_NEAR(usual.brakingMs2, 3.0f, 0.1f);
}

// A gate opens only once the car is close: the plan comes through it slowly, and a gate off
// the route changes nothing.
TEST(AutoplaySpeedPlan, GatesOnTheRouteAreDrivenThroughSlowly) {
  const DrivingStyle style = DrivingStyle::Normal();
  RouteFollower gated = Straight(400.0f);
  gated.SetGates({{1.0f, 0.0f, 200.0f}, {60.0f, 0.0f, 100.0f}});
  const RouteFollower open = Straight(400.0f);
  EXPECT_LE(gated.PlannedSpeedKmh(200.0f - style.gateApproachM, style), style.gateKmh + 0.1f);
  EXPECT_LE(gated.PlannedSpeedKmh(200.0f, style), style.gateKmh + 0.1f);
  EXPECT_FLOAT_EQ(gated.PlannedSpeedKmh(100.0f, style), open.PlannedSpeedKmh(100.0f, style));
  EXPECT_FLOAT_EQ(gated.PlannedSpeedKmh(260.0f, style), open.PlannedSpeedKmh(260.0f, style));
}

TEST(AutoplaySpeedPlan, CargoStyleDrivesSlowerAndSteersSofter) {
  const DrivingStyle normal = DrivingStyle::Normal();
  const DrivingStyle gentle = DrivingStyle::Gentle();
  const RouteFollower straight = Straight(400.0f);
  EXPECT_LT(straight.PlannedSpeedKmh(200.0f, gentle), straight.PlannedSpeedKmh(200.0f, normal));
  // The same sudden demand for full lock moves the soft steering less in one frame.
  CarPose car;
  RouteFollower a;
  a.SetRoute({{0, 0, 0}, {20, 0, 2}});
  RouteFollower b = a;
  EXPECT_LT(std::abs(b.Follow(car, gentle, 0.1f).steer),
            std::abs(a.Follow(car, normal, 0.1f).steer));
}

// ----------------------------------------------------------------------------------------
// The driver on a small ground of its own: a hilly field with a wall across the direct line,
// a jeep from the first vehicle file, and the controls going through the real input path
// (the input state, read by the jeep's DrivingInput), written at the start of each frame as
// the bot does.

class DriverSystem : public engine::FrameSystem {
 public:
  explicit DriverSystem(engine::Engine& engine) : engine_(engine) {}
  void BeginFrame() override {
    if (driver)
      driver->Drive(input::Input::state(), engine_.clock().time, engine_.clock().deltaTime);
  }
  std::unique_ptr<app::RouteDriver> driver;

 private:
  engine::Engine& engine_;
};

class DrivingGround : public ::testing::Test {
 protected:
  static constexpr float WallZ = 90.0f;

  DrivingGround() {
    engine.AddSystem(&world);
    engine.AddSystem(&system);
    engine.RegisterScene("Ground", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Ground");
    content::RegisterVehicleTemplates(engine, TRAILHEAD_SOURCE_CONTENT_DIR);

    physics::TerrainSettings settings;
    settings.seed = 11;
    settings.resolution = 101;
    settings.sizeM = 200.0f;
    settings.amplitudeM = 3.0f;
    settings.featureSizeM = 90.0f;
    settings.octaves = 3;
    settings.cornerXZ = glm::vec2(0.0f);
    terrain = std::make_shared<physics::TerrainData>(physics::TerrainData::Generate(settings));
    engine::GameObject& ground = engine.CreateObject("Terrain");
    ground.AddComponent<physics::TerrainCollider>().SetTerrain(terrain);
    ground.AddComponent<nav::NavSurface>();

    // A wall from x = 10 to 150 across the way north: the route must go round its east end.
    engine::GameObject& wall = engine.CreateObject("Wall");
    wall.transform.SetPosition({80.0f, terrain->HeightAt(80.0f, WallZ) + 1.0f, WallZ});
    wall.AddComponent<physics::BoxCollider>().SetSize({140.0f, 6.0f, 2.0f});
  }
  ~DrivingGround() override {
    system.driver.reset();
    input::Input::state() = input::InputState{};
    engine.RemoveSystem(&system);
    engine.RemoveSystem(&world);
  }

  vehicle::CarController& Jeep(const glm::vec3& at, float headingDeg) {
    auto source = engine::Resources::Load("JeepsPlayers/Ranger");
    EXPECT_NE(source, nullptr);
    engine::GameObject& jeep = source->Build();
    jeep.transform.SetPositionAndRotation(
        {at.x, terrain->SurfaceHeightAt(at.x, at.z) + 1.0f, at.z},
        glm::angleAxis(glm::radians(headingDeg), glm::vec3(0, 1, 0)));
    auto& car = *jeep.GetComponent<vehicle::CarController>();
    car.rigidbody().SetKinematic(false);
    return car;
  }

  void Drive(vehicle::CarController& car, const glm::vec3& goal) {
    system.driver = std::make_unique<app::RouteDriver>(&car, goal, DrivingStyle::Normal());
  }

  // Steps until the car has arrived and stands still, at most `seconds`.
  bool ArriveWithin(vehicle::CarController& car, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      engine.Frame(1.0 / 60.0);
      if (system.driver->arrived() && car.speedKmh() < 0.5f) return true;
    }
    return false;
  }

  physics::PhysicsWorld world;
  engine::Engine engine;
  DriverSystem system{engine};
  std::shared_ptr<physics::TerrainData> terrain;
};

TEST_F(DrivingGround, DrivesRoundTheWallAndStopsAtTheGoal) {
  vehicle::CarController& car = Jeep({40.0f, 0.0f, 40.0f}, 0.0f);
  engine.Frame(1.0 / 60.0);
  const glm::vec3 goal{40.0f, 0.0f, 150.0f};
  Drive(car, goal);
  ASSERT_TRUE(ArriveWithin(car, 60.0))
      << "at " << car.transform().position().x << ", " << car.transform().position().z;
  EXPECT_GT(system.driver->follower().lengthM(), 1.1f * (goal.z - 40.0f))
      << "the route goes round the wall";
  const glm::vec3 at = car.transform().position();
  EXPECT_LT(glm::length(glm::vec2(at.x - goal.x, at.z - goal.z)), 4.0f);
  EXPECT_GT(car.transform().up().y, 0.9f);
  // The controls went through the player's input, not to the car directly.
  EXPECT_TRUE(input::Input::state().gamepadButtonHeld[SDL_CONTROLLER_BUTTON_A]);
}

TEST_F(DrivingGround, BacksOffAWallItStartsAgainstAndStillArrives) {
  // Nose to the wall's south face, facing it, with the goal beyond it.
  vehicle::CarController& car = Jeep({60.0f, 0.0f, WallZ - 3.4f}, 0.0f);
  engine.Frame(1.0 / 60.0);
  Drive(car, {60.0f, 0.0f, 150.0f});
  ASSERT_TRUE(ArriveWithin(car, 90.0));
  EXPECT_GE(system.driver->recoveries(), 1);
}

// ----------------------------------------------------------------------------------------
// Whole runs of the executable.

const std::filesystem::path Content = TRAILHEAD_SOURCE_CONTENT_DIR;

ProcessResult Game(std::vector<std::string> args) {
  args.insert(args.begin(), GameExecutable());
  return RunProcess(args);
}

ProcessResult Autoplay(const TempDir& dir, int mode, int level,
                       std::vector<std::string> extra = {}) {
  std::vector<std::string> args{
      "--headless",         "--autoplay", "--start-scene",       "GamePlay",   "--mode",
      std::to_string(mode), "--level",    std::to_string(level), "--data-dir", dir.str()};
  args.insert(args.end(), extra.begin(), extra.end());
  return Game(args);
}

// The store as --dump-store prints it: key to value.
std::map<std::string, nlohmann::json> DumpStore(const TempDir& dir) {
  std::map<std::string, nlohmann::json> entries;
  std::istringstream lines(Game({"--dump-store", "--data-dir", dir.str()}).out);
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.is_object()) entries[entry.value("key", "")] = entry["value"];
  }
  return entries;
}

const content::LevelDefinition& Level(int mode, int level) {
  static const auto definitions = [] {
    std::map<std::pair<int, int>, content::LevelDefinition> all;
    std::string error;
    const auto lists = content::LoadLevelLists(Content, &error);
    for (int m = 0; lists && m < 3; ++m) {
      for (std::size_t l = 0; l < lists->modes[m].size(); ++l) {
        auto file = content::LevelDefinition::Load(
            Content / "Levels" / (lists->modes[m][l] + ".json"), &error);
        if (file) all[{m, static_cast<int>(l)}] = *file;
      }
    }
    return all;
  }();
  static const content::LevelDefinition none;
  const auto found = definitions.find({mode, level});
  return found != definitions.end() ? found->second : none;
}

TEST(AutoplayRun, CompletesTheFirstLevelOfEveryModeAndPaysIntoTheStore) {
  struct Run {
    TempDir dir;
    ProcessResult result;
  };
  Run runs[3];
  {
    std::vector<std::thread> threads;
    for (int mode = 0; mode < 3; ++mode)
      threads.emplace_back(
          [&runs, mode] { runs[mode].result = Autoplay(runs[mode].dir, mode, 0); });
    for (std::thread& thread : threads) thread.join();
  }
  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    const ProcessResult& result = runs[mode].result;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const nlohmann::json summary = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << "one JSON line on stdout: " << result.out;
    const int reward = Level(mode, 0).rewardCoins;
    EXPECT_GT(reward, 0);
    EXPECT_EQ(summary["outcome"], "complete");
    EXPECT_TRUE(summary["reason"].is_null());
    EXPECT_EQ(summary["mode"], mode);
    EXPECT_EQ(summary["level"], 0);
    EXPECT_EQ(summary["reward"], reward);
    EXPECT_GT(summary["seconds"].get<double>(), 5.0);
    EXPECT_LT(summary["seconds"].get<double>(), Level(mode, 0).timeS);

    std::map<std::string, nlohmann::json> store = DumpStore(runs[mode].dir);
    EXPECT_EQ(store["Coins"], summary["coins"]);
    EXPECT_EQ(store["Coins"], reward) << "a fresh wallet holds the reward";
    EXPECT_EQ(store["Mode" + std::to_string(mode) + "LevelsUnlocked"], 1);
    EXPECT_GT(store["GameTime"].get<int>(), 0);
    EXPECT_EQ(store["GameEarnings"], reward);
  }
}

// Four missions played in order on a fresh install move the Desert's frontier from 0 to 4: the
// completion that reaches 4 earns achievement 4, none before it does.
TEST(AutoplayRun, TheFourthCompletedMissionInARowEarnsTheFourthAchievement) {
  TempDir dir;
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE(level);
    const ProcessResult result = Autoplay(dir, 1, level, {"--fixed-dt", "0.016666666666666666"});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    std::map<std::string, nlohmann::json> store = DumpStore(dir);
    EXPECT_EQ(store["Mode1LevelsUnlocked"], level + 1);
    EXPECT_EQ(store.count("Achievement4Available") ? store["Achievement4Available"].get<int>() : 0,
              level == 3 ? 1 : 0);
  }
}

// What the skip video's reward leaves in the store: the mode's progress raised to `level`.
void OpenBySkip(const TempDir& dir, int mode, int level) {
  std::string error;
  auto store = store::KeyValueStore::Open(dir.path() / "store.db", &error);
  ASSERT_NE(store, nullptr) << error;
  store->SetInt("Mode" + std::to_string(mode) + "LevelsUnlocked", level);
  store->Commit();
}

// Every shipped level, each mode's in order on one install (a completion opens the next, the skip
// path those past 10), is
// completed by the bot in vehicle 0 with between a quarter and three fifths of its time left:
// hard enough to need the trail, never so tight that a fair driver runs out.
TEST(AutoplayRun, CompletesEveryShippedLevelWithAQuarterToThreeFifthsOfItsTimeToSpare) {
  std::string error;
  const auto lists = content::LoadLevelLists(Content, &error);
  ASSERT_TRUE(lists.has_value()) << error;
  std::vector<std::vector<ProcessResult>> results(3);
  {
    std::vector<std::thread> threads;
    for (int mode = 0; mode < 3; ++mode) {
      threads.emplace_back([&results, &lists, mode] {
        TempDir dir;
        const std::vector<std::size_t> levels = testing::SweepIndices(lists->modes[mode].size());
        for (std::size_t level : levels) {
          // Completions open levels up to 10; the skip video opens the rest, one at a time. A
          // sample that skips levels opens its next one the same way.
          const bool opened = level == 0 || level == results[mode].size();
          if (level > 10 || !opened) OpenBySkip(dir, mode, static_cast<int>(level));
          results[mode].push_back(
              Autoplay(dir, mode, static_cast<int>(level), {"--fixed-dt", "0.016666666666666666"}));
          if (results[mode].back().exitCode != 0) break;
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  for (int mode = 0; mode < 3; ++mode) {
    const std::vector<std::size_t> levels = testing::SweepIndices(lists->modes[mode].size());
    ASSERT_EQ(results[mode].size(), levels.size()) << "mode " << mode << " stopped";
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const std::size_t level = levels[i];
      SCOPED_TRACE(lists->modes[mode][level]);
      const ProcessResult& result = results[mode][i];
      ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
      const nlohmann::json summary = nlohmann::json::parse(result.out, nullptr, false);
      ASSERT_TRUE(summary.is_object()) << result.out;
      const double allowed = Level(mode, static_cast<int>(level)).timeS;
      const double spare = 1.0 - summary["seconds"].get<double>() / allowed;
      EXPECT_GE(spare, 0.25) << summary["seconds"] << " of " << allowed << " s";
      EXPECT_LE(spare, 0.60) << summary["seconds"] << " of " << allowed << " s";
    }
  }
}

TEST(AutoplayRun, ALockedLevelIsAUsageError) {
  TempDir dir;
  const ProcessResult result = Autoplay(dir, 1, 2);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("level 2 of mode 1 is locked"), std::string::npos) << result.err;
  EXPECT_EQ(DumpStore(dir).count("CurrentLevel"), 0u) << "nothing was stored";
  // Nor can a run that never reaches a mission be played.
  EXPECT_EQ(Autoplay(dir, 0, 0, {"--start-scene", "Proving"}).exitCode, 2);
}

TEST(AutoplayRun, AMissingLevelFileStopsTheRunWithoutTouchingTheStore) {
  TempDir content;
  std::filesystem::copy(Content, content.path() / "content",
                        std::filesystem::copy_options::recursive);
  std::string error;
  const auto lists = content::LoadLevelLists(Content, &error);
  ASSERT_TRUE(lists && !lists->modes[0].empty()) << error;
  std::filesystem::remove(content.path() / "content" / "Levels" / (lists->modes[0][0] + ".json"));
  const std::vector<std::string> at{"--content-dir", (content.path() / "content").string()};

  TempDir dir;
  // A plain boot first, so that what every boot stores is there before the bot runs.
  std::vector<std::string> boot{"--headless", "--frames", "5", "--data-dir", dir.str(), "--mode",
                                "0",          "--level",  "0", at[0],        at[1]};
  ASSERT_EQ(Game(boot).exitCode, 0);
  // Every launch schedules its reminders afresh; only the progress must stay as it was.
  const auto progress = [&] {
    auto store = DumpStore(dir);
    std::erase_if(
        store, [](const auto& entry) { return entry.first.starts_with("PendingNotification."); });
    return store;
  };
  const auto before = progress();
  const ProcessResult result = Autoplay(dir, 0, 0, at);
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_NE(result.err.find("could not start"), std::string::npos) << result.err;
  EXPECT_TRUE(result.out.empty()) << "no summary: " << result.out;
  EXPECT_EQ(progress(), before);
}

// In a windowed run the input system polls at the start of every frame; the bot's controls must
// survive it. A jeep whose controls were wiped would stand still and be reported stuck.
TEST(AutoplayRun, DrivesThroughTheWindowedInputPathToo) {
  TempDir dir;
  const std::string config = (dir.path() / "small.json").string();
  // Without the framework's ads, which would hold the capped run.
  std::ofstream(config)
      << R"({"window": {"width": 320, "height": 180}, "remote": {"flagsUrl": ""}})";
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const ProcessResult result =
      Game({"--autoplay", "--start-scene", "GamePlay", "--fixed-dt", "0.016666666666666666",
            "--frames", "600", "--config", config, "--data-dir", dir.str()});
  ::unsetenv("SDL_VIDEODRIVER");
  std::ifstream file(dir.path() / "trailhead.log");
  const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (result.err.find("a window needs a display") != std::string::npos)
    TRAILHEAD_SKIP_WITHOUT_GL() << "no offscreen GL here: " << result.err;
  EXPECT_NE(log.find("route planned"), std::string::npos) << log;
  EXPECT_EQ(log.find("stuck at"), std::string::npos) << log;
  EXPECT_EQ(result.exitCode, 1) << "the frame budget ends the run before the mission";
}

// A run that skips the menus settles the vehicle at boot: bought when the wallet holds at least
// its price, else vehicle 0.
TEST(AutoplayRun, BuysTheChosenVehicleWhenAffordableElseTakesTheFirst) {
  std::string error;
  const std::vector<std::string> names = content::LoadVehicleList(Content, &error);
  ASSERT_GE(names.size(), 2u) << error;
  const auto price =
      content::VehicleDefinition::Load(Content / "JeepsPlayers" / (names[1] + ".json"), &error);
  ASSERT_TRUE(price) << error;
  struct Case {
    int coins;
    int vehicle;  // what the run drives
    int left;     // coins after the boot
  };
  for (const Case& c : {Case{price->price, 1, 0}, Case{price->price - 1, 0, price->price - 1}}) {
    SCOPED_TRACE(c.coins);
    TempDir dir;
    {
      auto store = store::KeyValueStore::Open(dir.path() / "store.db", &error);
      ASSERT_NE(store, nullptr) << error;
      store->SetInt("Coins", c.coins);
    }
    app::Options options;
    options.dataDir = dir.str();
    options.autoplay = true;
    options.startScene = "GamePlay";
    options.vehicle = 1;
    TestGame game(options);
    ASSERT_TRUE(game.Boot());
    EXPECT_EQ(progress::PlayerPrefsHandler::CurrentVehicle(), c.vehicle);
    EXPECT_EQ(game.game().store().GetInt("Coins"), c.left);
    EXPECT_EQ(game.game().store().GetInt("Vehicle1"), c.vehicle == 1 ? 1 : 0);
  }
}

void SeedCoins(const TempDir& dir, int coins) {
  std::string error;
  auto store = store::KeyValueStore::Open(dir.path() / "store.db", &error);
  ASSERT_NE(store, nullptr) << error;
  store->SetInt("Coins", coins);
}

// From the first scene the bot goes through the real menus: the loading screen, the policy, the
// mode, the vehicle selection's own buy button, the level, the menu's loading screen.
TEST(AutoplayRun, PlaysFromTheFirstSceneThroughTheMenusBuyingTheVehicleOnlyWhenItCan) {
  const int price = [] {
    std::string error;
    const std::vector<std::string> names = content::LoadVehicleList(Content, &error);
    const auto second = names.size() > 1
                            ? content::VehicleDefinition::Load(
                                  Content / "JeepsPlayers" / (names[1] + ".json"), &error)
                            : std::nullopt;
    return second ? second->price : 0;
  }();
  ASSERT_GT(price, 0);
  const int reward = Level(1, 0).rewardCoins;
  struct Run {
    int coins;
    std::vector<std::string> extra;
    bool bought;
    TempDir dir;
    ProcessResult result;
  };
  Run runs[] = {{0, {}, false, {}, {}},
                {price, {"--vehicle", "1"}, true, {}, {}},
                {price - 1, {"--vehicle", "1"}, false, {}, {}}};
  {
    std::vector<std::thread> threads;
    for (Run& run : runs) {
      SeedCoins(run.dir, run.coins);
      threads.emplace_back([&run] {
        std::vector<std::string> args{"--headless", "--autoplay", "--mode",     "1",
                                      "--level",    "0",          "--data-dir", run.dir.str()};
        args.insert(args.end(), run.extra.begin(), run.extra.end());
        run.result = Game(args);
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  for (Run& run : runs) {
    SCOPED_TRACE("coins " + std::to_string(run.coins) + (run.extra.empty() ? "" : ", vehicle 1"));
    ASSERT_EQ(run.result.exitCode, 0) << run.result.out << run.result.err;
    const nlohmann::json summary = nlohmann::json::parse(run.result.out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << "one JSON line on stdout: " << run.result.out;
    EXPECT_EQ(summary["outcome"], "complete");
    EXPECT_EQ(summary["mode"], 1);
    EXPECT_EQ(summary["level"], 0);
    const int left = run.coins - (run.bought ? price : 0) + reward;
    EXPECT_EQ(summary["coins"], left);

    std::map<std::string, nlohmann::json> store = DumpStore(run.dir);
    EXPECT_EQ(store["Coins"], left);
    EXPECT_EQ(store["PrivacyPolicy"], 1) << "accepted on the way";
    EXPECT_EQ(store["IsConsentSetted"], 1) << "the first scene's question answered";
    EXPECT_EQ(store["CurrentVehicle"], run.bought ? 1 : 0);
    EXPECT_EQ(store.count("Vehicle1") != 0 && store["Vehicle1"] == 1, run.bought);
    EXPECT_EQ(store["Mode1LevelsUnlocked"], 1);

    std::ifstream file(run.dir.path() / "trailhead.log");
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const char* step : {"(ConsentYesButton)", "(AcceptPolicyButton)", "(PlayButton)",
                             "(ModeButton1)", "(SelectButton)", "(LevelButton0)"})
      EXPECT_NE(log.find(step), std::string::npos) << step;
    EXPECT_EQ(log.find("(BuyButton)") != std::string::npos, run.bought);
  }
}

}  // namespace
}  // namespace trailhead::testing
