/*
 * Runs engine frames and counts when deferred work happens. The first group schedules a
 * component's method by name, once or repeatedly, and follows it through time scaling, cancelling,
 * deactivation and destruction. The second group hands actions to the main-thread dispatcher, from
 * other threads and from inside an action, and checks that they wait for a frame step and keep
 * their order.
 */
#include <gtest/gtest.h>

#include <thread>

#include "foundation/main_thread_dispatcher.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "tests/engine/engine_fixture.h"

namespace trailhead::testing {
namespace {

// Counts its own calls. Delayed calls find a method by its string name, so Awake registers "Tick"
// before a test schedules it.
struct Caller : engine::Component {
  int calls = 0;
  void Awake() override {
    RegisterInvokable("Tick", [this] { ++calls; });
  }
};

using DelayedCalls = EngineTest;

TEST_F(DelayedCalls, InvokeRunsOnceAfterItsDelayOnScaledTime) {
  Caller& caller = Make("C").AddComponent<Caller>();
  caller.Invoke("Tick", 0.5f);
  EXPECT_TRUE(caller.IsInvoking("Tick"));
  // Half a second is 30 frames of 1/60 s. After 29 the call is not yet due; two more frames pass
  // the mark with one to spare for rounding.
  Frames(29);
  EXPECT_EQ(caller.calls, 0);
  Frames(2);
  EXPECT_EQ(caller.calls, 1);
  EXPECT_FALSE(caller.IsInvoking("Tick"));
  engine::Time::SetTimeScale(0.0f);
  caller.Invoke("Tick", 0.1f);
  Frames(60);
  EXPECT_EQ(caller.calls, 1) << "a time scale of 0 holds delayed calls";
  engine::Time::SetTimeScale(1.0f);
  // The 60 frames at scale 0 added no scaled time, so the full 0.1 s was still to run: 6 frames,
  // of which 8 give a margin.
  Frames(8);
  EXPECT_EQ(caller.calls, 2);
}

TEST_F(DelayedCalls, RepeatingCallsRunAtTheirRateUntilCancelAll) {
  Caller& caller = Make("C").AddComponent<Caller>();
  caller.InvokeRepeating("Tick", 0.0f, 0.25f);
  Frames(61);                  // just over one second
  EXPECT_EQ(caller.calls, 5);  // at 0, 0.25, 0.5, 0.75, 1.0
  // Without a name, every pending call of the component is cancelled.
  caller.CancelInvoke();
  Frames(60);
  EXPECT_EQ(caller.calls, 5);
}

TEST_F(DelayedCalls, SurviveDeactivationAndEndWithTheComponent) {
  engine::GameObject& object = Make("C");
  Caller& caller = object.AddComponent<Caller>();
  caller.Invoke("Tick", 0.1f);
  object.SetActive(false);
  Frames(10);
  // The object was inactive for the whole wait, yet the call ran.
  EXPECT_EQ(caller.calls, 1);
  object.SetActive(true);
  caller.InvokeRepeating("Tick", 0.0f, 0.1f);
  // A repeating call has no end of its own, so destroying its object must remove it. Otherwise it
  // would keep calling into a component that is gone.
  engine.Destroy(object);
  Frames(30);
  EXPECT_EQ(engine.delayedCalls().pendingCount(), 0u);
}

TEST_F(DelayedCalls, UnknownMethodIsLoggedNotCrashed) {
  Caller& caller = Make("C").AddComponent<Caller>();
  engine::LogCapture capture;
  caller.Invoke("Missing", 0.0f);
  Frames(2);
  EXPECT_TRUE(capture.Contains("Missing"));
}

using Dispatcher = EngineTest;

TEST_F(Dispatcher, ActionsFromOtherThreadsRunInOrderAtTheNextFrameStep) {
  auto& dispatcher = Make("D").AddComponent<foundation::MainThreadDispatcher>();
  const engine::Ref<engine::Object> owner(dispatcher);
  Frames(1);
  std::vector<int> order;
  const std::thread::id mainThread = std::this_thread::get_id();
  // Neither this flag nor the vector has a lock. That works because the actions run on the main
  // thread, after the producers have been joined.
  bool allOnMain = true;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        foundation::MainThreadDispatcher::Enqueue(owner, [&, t, i] {
          allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
          // Packs producer and index into one number: t = 3 and i = 7 give 3007, and / 1000 and %
          // 1000 take it apart again. This needs i to stay below 1000.
          order.push_back(t * 1000 + i);
        });
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_TRUE(order.empty()) << "nothing runs until the main thread's step";
  Frames(1);
  ASSERT_EQ(order.size(), 200u);
  EXPECT_TRUE(allOnMain);
  // Per producer, the order of enqueueing is kept.
  for (int t = 0; t < 4; ++t) {
    // Threads interleave freely, so the order is checked within one producer's values, not across
    // producers.
    int last = -1;
    for (int value : order) {
      if (value / 1000 != t) continue;
      EXPECT_GT(value % 1000, last);
      last = value % 1000;
    }
  }
}

TEST_F(Dispatcher, ActionQueuedByAnActionWaitsForTheNextStep) {
  auto& dispatcher = Make("D").AddComponent<foundation::MainThreadDispatcher>();
  const engine::Ref<engine::Object> owner(dispatcher);
  Frames(1);
  int ran = 0;
  foundation::MainThreadDispatcher::Enqueue(owner, [&] {
    ++ran;
    // A step runs just the actions queued before it began. If it also took new ones, an action
    // that queues itself again would keep the frame from ending.
    foundation::MainThreadDispatcher::Enqueue(owner, [&] { ++ran; });
  });
  Frames(1);
  EXPECT_EQ(ran, 1);
  Frames(1);
  EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace trailhead::testing
