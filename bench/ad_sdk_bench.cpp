// The ad networks' stand-ins as the main thread sees them: the cost of a frame while both
// networks load and raise events, and how many frames an event raised on the SDK's thread
// waits before its handler runs on the main thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "foundation/main_thread_dispatcher.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/sdk/stand_in_ad_sdks.h"
#include "platform/sdk/stand_in_max_sdk.h"
#include "platform/sdk/stand_in_mobile_ads.h"
#include "platform/store/key_value_store.h"
#include "platform/store/player_prefs.h"

namespace {
using namespace trailhead;
using Clock = std::chrono::steady_clock;

// Made in code rather than read from the settings: only its shape matters to the stand-in.
std::string BenchKey() { return std::string(40, 'k') + "-" + std::string(45, '7'); }

class AdWorld {
 public:
  explicit AdWorld(bool deterministic) {
    dir = std::filesystem::temp_directory_path() / ("ad_bench." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    store = store::KeyValueStore::Open(dir / "store.db", &error);
    store::PlayerPrefs::Bind(store.get());
    engine = std::make_unique<engine::Engine>();
    engine->workers().SetDeterministic(deterministic);
    engine->RegisterScene("Bench", {[](engine::Scene&) {}, {}});
    engine->LoadSceneNow("Bench");
    engine->CreateObject("Dispatcher").AddComponent<foundation::MainThreadDispatcher>();
    engine->settings().MergeText(
        R"({"sdk":{"mobileAds":{"initLatencySeconds":0,"defaults":{"loadLatencySeconds":0}},
                   "max":{"initLatencySeconds":0,"defaults":{"loadLatencySeconds":0}}}})",
        "bench", &error);
    sdks = sdk::StandInAdSdks::Create(*engine, &error);
    sdks->mobileAds().SetRaiseAdEventsOnMainThread(true);
    sdks->mobileAds().Initialize(nullptr);
    sdks->max().SetSdkKey(BenchKey());
    sdks->max().InitializeSdk();
    sdks->max().Interstitial.OnAdLoadedEvent.AddListener(
        [this](const std::string&, auto) { maxLoaded.fetch_add(1, std::memory_order_relaxed); });
    for (int i = 0; i < 10 && !sdks->max().IsInitialized(); ++i) Frame();
  }
  ~AdWorld() {
    engine.reset();
    sdks.reset();
    store::PlayerPrefs::Bind(nullptr);
    store.reset();
    std::filesystem::remove_all(dir);
  }
  void Frame() {
    const Clock::time_point start = Clock::now();
    {
      std::lock_guard lock(mutex);
      frameStarts.push_back(start);
    }
    engine->Frame(1.0 / 60.0);
  }
  // One load of every kind on both networks, each answering with a load event.
  void LoadEverything(int round) {
    const std::string suffix = std::to_string(round % 8);
    auto noteRaise = [this](auto ad, auto) {
      (void)ad;
      handled.fetch_add(1, std::memory_order_relaxed);
    };
    sdks->mobileAds().LoadInterstitialAd("a-inter-" + suffix, {}, noteRaise);
    sdks->mobileAds().LoadRewardedInterstitialAd("a-rewarded-" + suffix, {}, noteRaise);
    sdks->mobileAds().LoadAppOpenAd("a-appopen-" + suffix, {}, noteRaise);
    // Each unit loads once; asking again re-raises its loaded event.
    sdks->max().LoadInterstitial("b-inter-" + suffix);
    sdks->max().LoadRewardedAd("b-rewarded-" + suffix);
    sdks->max().LoadAppOpenAd("b-appopen-" + suffix);
  }

  std::filesystem::path dir;
  std::unique_ptr<store::KeyValueStore> store;
  std::unique_ptr<sdk::StandInAdSdks> sdks;
  std::unique_ptr<engine::Engine> engine;
  std::atomic<int> handled{0};
  std::atomic<int> maxLoaded{0};
  std::mutex mutex;
  std::vector<Clock::time_point> frameStarts;
};

// Main-thread time of one frame in which both networks start six loads and raise the
// previous frame's load events. Arg: 1 deterministic workers (fixed-step runs), 0 threaded.
void BM_FrameWithBothNetworksLoading(benchmark::State& state) {
  AdWorld world(state.range(0) != 0);
  int round = 0;
  for (auto _ : state) {
    world.LoadEverything(round++);
    world.Frame();
  }
  state.counters["A_handled_per_frame"] =
      benchmark::Counter(static_cast<double>(world.handled.load()) / round);
  state.counters["B_interstitial_loads_per_frame"] =
      benchmark::Counter(static_cast<double>(world.maxLoaded.load()) / round);
}
BENCHMARK(BM_FrameWithBothNetworksLoading)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// From an event raised on the SDK's thread to its handler on the main thread, handed over
// through the main thread queue as the controllers do: frames begun in between (0: the same
// frame's drain) and microseconds, with threaded workers and frames paced at 60 a second.
void BM_WorkerEventToMainThreadHandler(benchmark::State& state) {
  AdWorld world(false);
  struct Sample {
    Clock::time_point raised;
    Clock::time_point handled;
  };
  std::mutex mutex;
  std::vector<Sample> samples;
  engine::Object owner("BenchOwner");
  const engine::Ref<engine::Object> ownerRef(&owner);
  world.sdks->max().Rewarded.OnAdLoadedEvent.AddListener([&](const std::string&, auto) {
    const Clock::time_point raised = Clock::now();
    engine::MainThreadQueue::Instance().Enqueue(ownerRef, [&, raised] {
      std::lock_guard lock(mutex);
      samples.push_back({raised, Clock::now()});
    });
  });
  const auto pace = std::chrono::microseconds(16667);
  int round = 0;
  for (auto _ : state) {
    std::size_t before = 0;
    {
      std::lock_guard lock(mutex);
      before = samples.size();
    }
    world.sdks->max().LoadRewardedAd("latency-" + std::to_string(round++));
    for (int i = 0; i < 10; ++i) {
      const Clock::time_point start = Clock::now();
      world.Frame();
      std::this_thread::sleep_until(start + pace);
      std::lock_guard lock(mutex);
      if (samples.size() > before) break;
    }
  }
  double frames = 0.0;
  double micros = 0.0;
  std::lock_guard lock(mutex);
  std::lock_guard framesLock(world.mutex);
  for (const Sample& sample : samples) {
    int begun = 0;
    for (const Clock::time_point& start : world.frameStarts)
      if (start > sample.raised && start <= sample.handled) ++begun;
    frames += begun;
    micros += std::chrono::duration<double, std::micro>(sample.handled - sample.raised).count();
  }
  const double count = samples.empty() ? 1.0 : static_cast<double>(samples.size());
  state.counters["frames"] = benchmark::Counter(frames / count);
  state.counters["latency_us"] = benchmark::Counter(micros / count);
  state.counters["samples"] = benchmark::Counter(static_cast<double>(samples.size()));
}
BENCHMARK(BM_WorkerEventToMainThreadHandler)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
