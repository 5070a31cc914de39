// The mission's cost, headless: a frame (logic and physics) while the bot drives a level,
// against the bare physics step of the same world, and against Bullet's own step of it; and how
// many simulated seconds a whole autoplay mission runs per second of wall time.
//
//   build/h-auto/bench/mission_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "app/boot/autoplay.h"
#include "app/boot/game.h"
#include "content/level_definition.h"
#include "platform/physics/physics_world.h"
#include "platform/store/key_value_store.h"
#include "progress/database_manager.h"

namespace {
using namespace trailhead;

constexpr double Frame = 1.0 / 60.0;
// The source tree's content/, as the game finds it.
const std::filesystem::path Content = app::Game::ResolveContentDir("");

// A fresh data dir, removed with the run.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "trailhead-bench-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The bot's summary line goes to stdout; the benchmark's table must stay readable.
class QuietStdout {
 public:
  QuietStdout() : previous_(std::cout.rdbuf(sink_.rdbuf())) {}
  ~QuietStdout() { std::cout.rdbuf(previous_); }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  std::ostringstream sink_;
  std::streambuf* previous_;
};

// One headless autoplay run of a level, the level unlocked beforehand.
class MissionRun {
 public:
  MissionRun(int mode, int level) {
    std::string error;
    {
      auto store = store::KeyValueStore::Open(dir_.path() / "store.db", &error);
      if (store == nullptr) std::abort();
      store->SetInt(progress::DatabaseManager::ModeLevelsKey(mode), level);
      store->Commit();
    }
    app::Options options;
    options.headless = true;
    options.autoplay = true;
    options.fixedDt = Frame;
    options.startScene = "GamePlay";
    options.mode = mode;
    options.level = level;
    options.dataDir = dir_.path().string();
    options.contentDir = Content.string();
    game_ = std::make_unique<app::Game>(options);
    int exitCode = 0;
    booted_ = game_->Boot(&exitCode);
  }
  ~MissionRun() { game_.reset(); }

  bool booted() const { return booted_; }
  app::Game& game() { return *game_; }
  app::Autoplay& bot() { return *game_->autoplay(); }
  bool over() const { return game_->engine().quitRequested(); }

  /// Steps until the bot drives (false when the run ends or stalls first).
  bool StepUntilDriving() {
    for (int i = 0; i < 60 * 600 && !over(); ++i) {
      if (bot().driving()) return true;
      game_->Step(Frame);
    }
    return false;
  }

 private:
  QuietStdout quiet_;
  ScratchDir dir_;
  std::unique_ptr<app::Game> game_;
  bool booted_ = false;
};

std::string LevelName(int mode, int level) {
  std::string error;
  const std::optional<content::LevelLists> lists = content::LoadLevelLists(Content, &error);
  if (!lists || mode < 0 || mode >= content::LevelLists::ModeCount) return "?";
  const std::vector<std::string>& names = lists->modes[static_cast<std::size_t>(mode)];
  return level >= 0 && level < static_cast<int>(names.size())
             ? names[static_cast<std::size_t>(level)]
             : "?";
}

void Label(benchmark::State& state) {
  state.SetLabel(LevelName(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

// One frame of the running game while the bot drives: input, components, physics, triggers,
// routines, UI layout. A mission that ends is started again, off the clock.
void BM_DrivingFrame(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int level = static_cast<int>(state.range(1));
  auto run = std::make_unique<MissionRun>(mode, level);
  if (!run->booted() || !run->StepUntilDriving()) {
    state.SkipWithError("the bot never started driving");
    return;
  }
  for (auto _ : state) {
    if (!run->bot().driving()) {
      state.PauseTiming();
      // The engines stack: the old run must be gone before the next one starts.
      run.reset();
      run = std::make_unique<MissionRun>(mode, level);
      const bool driving = run->booted() && run->StepUntilDriving();
      state.ResumeTiming();
      if (!driving) {
        state.SkipWithError("the bot never started driving again");
        break;
      }
    }
    run->game().Step(Frame);
  }
  Label(state);
}

// The physics world's own step of the same scene, nothing else: what a frame costs beyond it
// is the game's logic. A 1/60 s frame runs 5/6 of a 0.02 s step on average.
void BM_BarePhysicsStep(benchmark::State& state) {
  MissionRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!run.booted() || !run.StepUntilDriving()) {
    state.SkipWithError("the bot never started driving");
    return;
  }
  // Some driving first, so that the jeep is moving and touching the ground.
  for (int i = 0; i < 300 && run.bot().driving(); ++i) run.game().Step(Frame);
  auto* world = run.game().engine().FindSystem<physics::PhysicsWorld>();
  for (auto _ : state) world->FixedStep(engine::Clock::FixedStep);
  Label(state);
}

// The game's driving frame against Bullet's own step of the very same world (the bodies and
// colliders the game built for the level, stepped by btDiscreteDynamicsWorld::stepSimulation
// with no game layer at all: no components, no syncing, no events), both per simulated
// second. A 1/60 s frame and a 0.02 s step simulate different spans, so each is scaled to a
// second: the ratio is what the whole game costs over the physics it cannot avoid.
//
//   build/default/bench/mission_bench --benchmark_filter=DrivingOverBullet
void BM_DrivingOverBullet(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int mode = static_cast<int>(state.range(0));
  const int level = static_cast<int>(state.range(1));
  constexpr int Frames = 60 * 20;  // simulated seconds of driving
  constexpr int Steps = 50 * 20;   // and of bare steps
  double frameSeconds = 0.0;
  double stepSeconds = 0.0;
  for (auto _ : state) {
    {
      std::unique_ptr<MissionRun> run;
      for (int done = 0; done < Frames;) {
        if (run == nullptr || !run->bot().driving()) {
          run.reset();
          run = std::make_unique<MissionRun>(mode, level);
          if (!run->booted() || !run->StepUntilDriving()) {
            state.SkipWithError("the bot never started driving");
            return;
          }
        }
        const auto start = Clock::now();
        for (int i = 0; i < 60 && run->bot().driving(); ++i, ++done) run->game().Step(Frame);
        frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
      }
    }
    MissionRun run(mode, level);
    if (!run.booted() || !run.StepUntilDriving()) {
      state.SkipWithError("the bot never started driving");
      return;
    }
    // The jeep moving and on the ground, its controls as the bot last set them.
    for (int i = 0; i < 120 && run.bot().driving(); ++i) run.game().Step(Frame);
    btDiscreteDynamicsWorld& bullet =
        run.game().engine().FindSystem<physics::PhysicsWorld>()->bulletWorld();
    const auto start = Clock::now();
    for (int i = 0; i < Steps; ++i)
      bullet.stepSimulation(static_cast<btScalar>(engine::Clock::FixedStep), 0);
    stepSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double iterations = static_cast<double>(state.iterations());
  const double frameUs = frameSeconds / iterations / (Frames * Frame) * 1e6;
  const double bulletUs = stepSeconds / iterations / (Steps * engine::Clock::FixedStep) * 1e6;
  state.counters["frame_us_per_sim_s"] = frameUs;
  state.counters["bullet_us_per_sim_s"] = bulletUs;
  state.counters["ratio"] = frameUs / bulletUs;
  Label(state);
}

// A whole mission from the boot to the bot's exit, unthrottled.
void BM_WholeMission(benchmark::State& state) {
  double simulated = 0.0;
  double wall = 0.0;
  double missions = 0.0;
  for (auto _ : state) {
    MissionRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!run.booted()) {
      state.SkipWithError("the run did not boot");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    while (!run.over()) run.game().Step(Frame);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += run.game().engine().clock().time;
    missions += run.bot().exitCode() == 0 ? 1.0 : 0.0;
    run.game().Shutdown();
  }
  state.counters["sim_s_per_wall_s"] = simulated / wall;
  state.counters["sim_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
  state.counters["completed"] = benchmark::Counter(missions, benchmark::Counter::kAvgIterations);
  Label(state);
}

// Every level, so that the heaviest one shows; modes 0..2, levels 0..2.
void EveryLevel(benchmark::internal::Benchmark* bench) {
  for (int mode = 0; mode < 3; ++mode)
    for (int level = 0; level < 3; ++level) bench->Args({mode, level});
}

BENCHMARK(BM_DrivingFrame)->Apply(EveryLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarePhysicsStep)->Apply(EveryLevel)->Unit(benchmark::kMicrosecond);
// All 45 levels: which is heaviest depends on the level, not its place in the list.
void AllLevels(benchmark::internal::Benchmark* bench) {
  for (int mode = 0; mode < 3; ++mode)
    for (int level = 0; level < 15; ++level) bench->Args({mode, level});
}

BENCHMARK(BM_DrivingOverBullet)->Apply(AllLevels)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeMission)->Apply(EveryLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
