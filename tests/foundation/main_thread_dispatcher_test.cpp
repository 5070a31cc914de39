#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/main_thread_dispatcher.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace trailhead::testing {
namespace {
using engine::GameObject;
using foundation::MainThreadDispatcher;

struct Panel : engine::Component {};

class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest() {
    engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Test");
    dispatcher = &engine.CreateObject("Dispatcher").AddComponent<MainThreadDispatcher>();
    engine.Frame(1.0 / 60.0);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(1.0 / 60.0);
  }
  // Enqueues from another thread, as the SDKs do.
  void EnqueueElsewhere(engine::Ref<engine::Object> owner, int value) {
    std::thread([&, owner, value] {
      MainThreadDispatcher::Enqueue(owner, [this, value] { ran.push_back(value); });
    }).join();
  }

  engine::Engine engine;
  MainThreadDispatcher* dispatcher = nullptr;
  std::vector<int> ran;
};

TEST_F(DispatcherTest, WorkForLiveOwnersRunsInOrderAndWorkForGoneOwnersIsDropped) {
  GameObject& live = engine.CreateObject("Live");
  Panel& liveComponent = live.AddComponent<Panel>();
  GameObject& closedLater = engine.CreateObject("ClosedLater");
  GameObject& closedAtOnce = engine.CreateObject("ClosedAtOnce");
  GameObject& host = engine.CreateObject("Host");
  Panel& removed = host.AddComponent<Panel>();

  // The dispatcher is off for a frame: work waits while its owners go.
  dispatcher->SetEnabled(false);
  EnqueueElsewhere(live, 1);
  EnqueueElsewhere(closedLater, 2);
  EnqueueElsewhere(liveComponent, 3);
  EnqueueElsewhere(closedAtOnce, 4);
  EnqueueElsewhere(removed, 5);
  EnqueueElsewhere(host, 6);
  engine.Destroy(closedLater);
  engine.Destroy(removed);
  engine.DestroyImmediate(closedAtOnce);
  Frames(1);
  EXPECT_TRUE(ran.empty()) << "nothing runs without an active dispatcher";

  dispatcher->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 6}));
  EXPECT_EQ(engine.mainThreadQueue().size(), 0u) << "dropped work does not linger";
}

TEST_F(DispatcherTest, WorkWaitsWhileNoDispatcherIsRegistered) {
  engine.DestroyImmediate(dispatcher->gameObject());
  GameObject& owner = engine.CreateObject("Owner");
  EnqueueElsewhere(owner, 1);
  Frames(2);
  EXPECT_TRUE(ran.empty());
  engine.CreateObject("Dispatcher").AddComponent<MainThreadDispatcher>();
  Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{1}));
}

// Four producers keep enqueueing while the engine is destroyed and after: nothing crashes,
// nothing runs against the dead engine, and every action is destroyed (run or dropped), so
// nothing leaks. The sanitizer builds run this too.
TEST(DispatcherShutDown, EnqueueingFromFourThreadsWhileTheEngineGoesIsSafe) {
  engine::LogCapture capture;
  auto token = std::make_shared<int>(0);
  std::atomic<bool> stop{false};
  std::atomic<int> enqueued{0};
  int ran = 0;
  std::vector<std::thread> producers;
  {
    auto engine = std::make_unique<engine::Engine>();
    engine->RegisterScene("Test", {[](engine::Scene&) {}, {}});
    engine->LoadSceneNow("Test");
    auto& dispatcher = engine->CreateObject("D").AddComponent<MainThreadDispatcher>();
    const engine::Ref<engine::Object> owner(dispatcher);
    for (int t = 0; t < 4; ++t) {
      producers.emplace_back([&, owner] {
        while (!stop) {
          MainThreadDispatcher::Enqueue(owner, [&ran, token] { ++ran; });
          ++enqueued;
        }
      });
    }
    // Until some work has run: on a busy machine the producers may start late, and a whole
    // burst can land after a frame's drain.
    for (int frame = 0; frame < 100000 && (frame < 3 || enqueued < 400 || ran == 0); ++frame)
      engine->Frame(1.0 / 60.0);
    EXPECT_GT(ran, 0);
    engine.reset();
  }
  // Producers go on for a while with no engine at all.
  const int atShutDown = enqueued;
  while (enqueued < atShutDown + 400) std::this_thread::yield();
  stop = true;
  for (std::thread& producer : producers) producer.join();
  EXPECT_EQ(token.use_count(), 1) << "an action was neither run nor destroyed";
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "no engine is running"), 1)
      << "a refused spell is logged once";

  // The next engine accepts work again.
  engine::Engine engine;
  engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
  engine.LoadSceneNow("Test");
  auto& dispatcher = engine.CreateObject("D").AddComponent<MainThreadDispatcher>();
  const int before = ran;
  MainThreadDispatcher::Enqueue(dispatcher, [&ran] { ++ran; });
  engine.Frame(1.0 / 60.0);
  EXPECT_EQ(ran, before + 1);
}

}  // namespace
}  // namespace trailhead::testing
