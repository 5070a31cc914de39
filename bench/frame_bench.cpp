// The frame loop's own cost: update dispatch, live routines and delayed calls.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"

namespace {
using namespace trailhead::engine;

// Update does next to nothing, so the time measured is the cost of reaching it.
struct Ticker : Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

struct Waiter : Component {
  void Awake() override {
    // The name has to match the one World passes to InvokeRepeating.
    RegisterInvokable("Tick", [this] { ++calls; });
  }
  int calls = 0;
};

// Never finishes, so the number of live routines stays the same however many frames are timed.
Routine Forever() {
  while (true) co_await NextFrame{};
}

Routine Sleeper() {
  while (true) co_await WaitForSeconds{0.5f};
}

class World {
 public:
  World(int components, int routines, int delayed) {
    engine.RegisterScene("Bench", {[](Scene&) {}, {}});
    engine.LoadSceneNow("Bench");
    for (int i = 0; i < components; ++i) engine.CreateObject("T").AddComponent<Ticker>();
    Waiter& host = engine.CreateObject("Host").AddComponent<Waiter>();
    // Even indices resume every frame, odd ones wait half a second: 1000 routines make 500 of
    // each.
    for (int i = 0; i < routines; ++i) host.StartCoroutine(i % 2 == 0 ? Forever() : Sleeper());
    // First delays are staggered by 10 ms: 100 calls start between 0 and 0.99 s and repeat each
    // second, so one or two fall due per frame instead of all at once.
    for (int i = 0; i < delayed; ++i) host.InvokeRepeating("Tick", 0.01f * i, 1.0f);
    engine.Frame(1.0 / 60.0);  // the Starts
  }
  Engine engine;
};

void BM_UpdateDispatch(benchmark::State& state) {
  // Also scales the counter below: a 100 us frame over 10000 components reads as 10 ns each.
  const int count = static_cast<int>(state.range(0));
  World world(count, 0, 0);
  for (auto _ : state) world.engine.Frame(1.0 / 60.0);
  // Seconds per component per frame (Update, LateUpdate and the fixed steps that fall due).
  state.counters["per_component"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Routines(benchmark::State& state) {
  World world(0, static_cast<int>(state.range(0)), 0);
  for (auto _ : state) world.engine.Frame(1.0 / 60.0);
}
BENCHMARK(BM_Routines)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_DelayedCalls(benchmark::State& state) {
  World world(0, 0, static_cast<int>(state.range(0)));
  for (auto _ : state) world.engine.Frame(1.0 / 60.0);
}
BENCHMARK(BM_DelayedCalls)->Arg(100)->Unit(benchmark::kMicrosecond);

// The loads of the three benchmarks above in one world, to compare with their separate times.
void BM_WholeFrame(benchmark::State& state) {
  World world(10000, 1000, 100);
  for (auto _ : state) world.engine.Frame(1.0 / 60.0);
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);

// The baseline to subtract from the others; the scene still holds the host object and its Waiter.
void BM_EmptyFrame(benchmark::State& state) {
  World world(0, 0, 0);
  for (auto _ : state) world.engine.Frame(1.0 / 60.0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
