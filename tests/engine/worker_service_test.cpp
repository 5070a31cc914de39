/*
 * Checks the engine's worker service, which runs jobs off the main thread, hands completions back
 * to it through an owner object, and fires timers. The same service works in two modes: threaded,
 * where results arrive when the threads get there, and deterministic, where jobs and timers
 * complete at fixed frames in a fixed order. The Workers helper sets up an engine with a
 * dispatcher and an owner, and the tests step its frames. Threaded tests must let real time pass
 * between frames and share atomics with the jobs. The shut-down tests count copies of a shared
 * token to show that abandoned work is released.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/main_thread_dispatcher.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace trailhead::testing {
namespace {
using engine::GameObject;
using std::chrono::milliseconds;

// Carries no behaviour: it is the object that completions are tied to.
struct Owner : engine::Component {};

// An engine with a dispatcher, in either worker mode.
class Workers {
 public:
  explicit Workers(bool deterministic) {
    // The mode is set before any scene is loaded or any job handed over.
    engine.workers().SetDeterministic(deterministic);
    engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Test");
    engine.CreateObject("Dispatcher").AddComponent<foundation::MainThreadDispatcher>();
    owner = &engine.CreateObject("Owner").AddComponent<Owner>();
  }
  int frame() const { return static_cast<int>(engine.clock().frameCount); }
  void Frame() { engine.Frame(1.0 / 60.0); }
  // Frames with real time between them until `done`, for threaded workers; false on timeout.
  template <class Done>
  bool FramesUntil(Done done) {
    // The limit is in real time on a steady clock, so changes to the system time do not matter.
    // The condition is tested before the deadline, so one that already holds returns true without
    // running a frame.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
      std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
  }

  // The engine owns the component that `owner` points to, so the pointer is good only while this
  // engine and that object live.
  engine::Engine engine;
  Owner* owner = nullptr;
};

TEST(WorkerService, AJobRunsOnAWorkerAndItsCompletionReachesTheMainThroughItsOwner) {
  Workers workers(false);
  const std::thread::id main = std::this_thread::get_id();
  std::thread::id completedOn;
  int result = 0;
  // The job yields 42 only off the main thread, so the value itself tells where it ran. `result`
  // needs no atomic because the completion writes it on the main thread.
  workers.engine.workers().Run([main] { return std::this_thread::get_id() != main ? 42 : -1; },
                               *workers.owner,
                               [&](int value) {
                                 result = value;
                                 completedOn = std::this_thread::get_id();
                               });
  // A second job outlives its owner: its completion is dropped.
  GameObject& doomed = workers.engine.CreateObject("Doomed");
  // Holds the second job in its body until its owner has been destroyed. Both flags cross threads
  // and so are atomic.
  std::atomic<bool> release{false};
  std::atomic<bool> finished{false};
  bool doomedCompleted = false;
  workers.engine.workers().Run(
      [&] {
        while (!release) std::this_thread::yield();
        finished = true;
      },
      doomed, [&] { doomedCompleted = true; });
  std::atomic<bool> timer{false};
  workers.engine.workers().After(0.01, [&] { timer = true; });

  ASSERT_TRUE(workers.FramesUntil([&] { return result != 0 && timer; }));
  EXPECT_EQ(result, 42) << "the job ran on a worker";
  EXPECT_EQ(completedOn, main);
  // The owner must go before the release. In the other order the job could complete while its
  // owner was still there, and the test would prove nothing.
  workers.engine.DestroyImmediate(doomed);
  release = true;
  ASSERT_TRUE(workers.FramesUntil([&] { return finished.load(); }));
  workers.Frame();
  EXPECT_FALSE(doomedCompleted);
}

// (frame, event) as the main thread saw them, for one run of a fixed scenario whose jobs
// take different real times.
std::vector<std::pair<int, std::string>> DeterministicScenario() {
  Workers workers(true);
  engine::WorkerService& service = workers.engine.workers();
  std::vector<std::pair<int, std::string>> seen;
  auto job = [&](std::string name, int sleepMs) {
    // The completion runs after this helper has returned, so the name is captured by copy. The
    // other captures refer to variables of the enclosing function, which outlive the frames run
    // there.
    service.Run([sleepMs] { std::this_thread::sleep_for(milliseconds(sleepMs)); }, *workers.owner,
                [&, name] { seen.emplace_back(workers.frame(), name); });
  };
  // By running time these would finish as instant, medium, slow. The expected order is the order
  // of hand-over, whatever each job takes.
  job("slow", 30);
  job("instant", 0);
  job("medium", 8);
  // A job that hands over another: the second waits for the next frame's phase.
  service.Run(
      [&] {
        // This call is made from a worker during frame 1, so its completion belongs to frame 2.
        service.Run([] {}, *workers.owner,
                    [&] { seen.emplace_back(workers.frame(), "follow-up"); });
      },
      *workers.owner, [&] { seen.emplace_back(workers.frame(), "handed over"); });
  // Timers are due by the engine's real-time clock: 0.1 s is frame 6, 0.25 s frame 15.
  service.After(0.25, [&] { seen.emplace_back(workers.frame(), "late timer"); });
  // Registered after the 0.25 s timer but due before it: timers fire by due time, not by
  // registration.
  service.After(0.1, [&] { seen.emplace_back(workers.frame(), "early timer"); });
  for (int i = 0; i < 20; ++i) {
    workers.Frame();
    // With i at 2 the third frame has just ended, so this job completes in frame 4.
    if (i == 2) job("third frame", 5);
  }
  return seen;
}

TEST(WorkerService, DeterministicJobsAndTimersCompleteInAFixedOrderAtFixedFrames) {
  const auto first = DeterministicScenario();
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "slow"},      {1, "instant"},     {1, "medium"},      {1, "handed over"},
      {2, "follow-up"}, {4, "third frame"}, {6, "early timer"}, {15, "late timer"},
  };
  EXPECT_EQ(first, expected);
  // Repeats the whole scenario, since a single match could be lucky thread timing.
  for (int run = 0; run < 3; ++run) EXPECT_EQ(DeterministicScenario(), first) << "run " << run;
}

TEST(WorkerService, DeterministicJobsStillLeaveTheMainThread) {
  Workers workers(true);
  const std::thread::id main = std::this_thread::get_id();
  // Starts as the main thread's id, so a job that never ran fails the check below as well.
  std::thread::id ranOn = main;
  workers.engine.workers().Run([&] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(workers.engine.workers().pendingCount(), 1u) << "nothing starts on its own";
  workers.Frame();
  EXPECT_NE(ranOn, main);
  EXPECT_EQ(workers.engine.workers().pendingCount(), 0u);
}

TEST(WorkerService, DeterministicSceneLoadIsPreparedWithinItsFirstFrame) {
  Workers workers(true);
  workers.engine.RegisterScene("Prepared",
                               {[](engine::Scene&) { GameObject::Create("Built"); },
                                [](const std::function<void(float)>& report) { report(0.5f); }});
  auto operation = workers.engine.LoadSceneAsync("Prepared");
  ASSERT_NE(operation, nullptr);
  // With activation held back, progress stops at 0.9. Reaching that after one frame shows that the
  // preparation, which itself reported only 0.5, finished within the frame.
  operation->allowSceneActivation = false;
  workers.Frame();
  EXPECT_FLOAT_EQ(operation->progress, 0.9f);
  EXPECT_FALSE(operation->isDone);
  operation->allowSceneActivation = true;
  workers.Frame();
  EXPECT_TRUE(operation->isDone);
  EXPECT_NE(GameObject::Find("Built"), nullptr);
}

// Shut-down joins the workers: the job that is running finishes, work not started and
// timers not due are destroyed without running, and later work is refused with a log line.
TEST(WorkerService, ShutDownWithPendingJobsAndTimersIsClean) {
  for (const bool deterministic : {false, true}) {
    SCOPED_TRACE(deterministic ? "deterministic" : "threaded");
    engine::LogCapture capture;
    // Each queued closure below holds a copy, so a use count of 1 means that they have all been
    // destroyed.
    auto token = std::make_shared<int>(0);
    std::atomic<bool> running{false};
    std::atomic<bool> finished{false};
    std::atomic<int> ran{0};
    {
      engine::WorkerService service(2);
      service.SetDeterministic(deterministic);
      // Only threaded mode can have a job under way here, as deterministic jobs wait for a frame.
      // The spin below makes sure the job has begun, because shut-down would be free to abandon
      // one still in the queue.
      if (!deterministic) {
        service.Run([&] {
          running = true;
          std::this_thread::sleep_for(milliseconds(50));
          finished = true;
        });
        while (!running) std::this_thread::yield();
      }
      for (int i = 0; i < 20; ++i) {
        // The 5 ms sleeps make sure that some of the twenty are still queued when shut-down
        // arrives.
        service.Run([&ran, token] {
          std::this_thread::sleep_for(milliseconds(5));
          ++ran;
        });
      }
      for (int i = 0; i < 5; ++i) service.After(60.0, [&ran, token] { ++ran; });
      service.Shutdown();
      EXPECT_EQ(service.pendingCount(), 0u);
      EXPECT_EQ(token.use_count(), 1) << "pending work was kept after shut-down";
      // Work handed over now is refused and its closure destroyed, so the token count stays at 1.
      service.Run([&ran, token] { ++ran; });
      service.After(0.0, [&ran, token] { ++ran; });
      EXPECT_EQ(token.use_count(), 1);
      // A zero-delay timer kept by mistake would fire here and raise `ran`, which must be 0 in
      // deterministic mode.
      service.RunDue();
    }
    EXPECT_EQ(finished.load(), !deterministic) << "a running job finishes";
    if (deterministic) {
      EXPECT_EQ(ran.load(), 0);
    }
    EXPECT_LT(ran.load(), 20) << "queued jobs were abandoned, not all run";
    // Two late calls were refused, yet the warning is written once.
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "shut down"), 1);
  }
}

// An engine that goes while its workers hold jobs and timers neither hangs nor leaks.
TEST(WorkerService, AnEngineGoesWithWorkPending) {
  auto token = std::make_shared<int>(0);
  // Each pass destroys its engine at the closing brace with the 30 s timer still waiting. The
  // token is checked after both passes, when any closure that was kept would show as an extra
  // count.
  for (const bool deterministic : {false, true}) {
    Workers workers(deterministic);
    workers.engine.workers().Run([token] { std::this_thread::sleep_for(milliseconds(5)); },
                                 *workers.owner, [token] {});
    workers.engine.workers().After(30.0, [token] {});
    workers.Frame();
  }
  EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
}  // namespace trailhead::testing
