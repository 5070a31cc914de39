#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/engine/main_thread_queue.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace trailhead::engine {

/// Background jobs and timers on a small pool of worker threads, owned by the engine. The
/// game's code runs nothing on threads of its own: what must leave the main thread comes
/// here, and what must come back goes through the main thread queue, naming its owner.
///
/// Two modes. Threaded: a job starts as soon as a worker is free, a timer when the steady
/// clock reaches it. Deterministic (fixed-step runs): nothing starts on its own; at the
/// engine's worker phase the jobs handed over so far and the timers due by the engine's
/// real-time clock run one after another on a worker while the main thread waits, so their
/// completions reach the main thread queue in the same order at the same frame on every run,
/// whatever the jobs' real latencies. A job must therefore never wait for the main thread.
/// A build without threads runs the same batches on the main thread at the same points.
class WorkerService {
 public:
  using Job = std::function<void()>;

  /// Main thread. Starts `threads` workers (none where the build has no threads).
  explicit WorkerService(int threads = DefaultThreads());
  /// Main thread. Shuts down (see `Shutdown`).
  ~WorkerService();
  WorkerService(const WorkerService&) = delete;
  WorkerService& operator=(const WorkerService&) = delete;

  /// Any thread: the pool size an engine starts with (two; none in a build without threads).
  static int DefaultThreads();

  /// Main thread, before any work is handed over: fixed-step runs turn this on.
  void SetDeterministic(bool deterministic);
  /// Any thread.
  bool deterministic() const;

  /// Any thread. Runs `job` on a worker. After shut-down the job is dropped and logged.
  void Run(Job job);
  /// Any thread. Runs `work` on a worker, then hands `then` to the main thread queue under
  /// `owner`: it runs at the drain phase unless `owner` has gone by then. When `work`
  /// returns a value, `then` receives it. `owner` is made on the main thread.
  template <class Work, class Then>
  void Run(Work work, Ref<Object> owner, Then then);
  /// Any thread. Runs `job` on a worker once `seconds` have passed: by the steady clock, or
  /// in deterministic mode by the engine's real-time clock. Timers not yet due when the
  /// service shuts down are dropped.
  void After(double seconds, Job job);

  /// Main thread, as each frame begins: the engine's real-time clock, which deterministic
  /// timers are due by.
  void SetClock(double realtimeSinceStartup);
  /// Main thread, at the engine's worker phase. Deterministic mode: runs the jobs handed
  /// over so far and the timers now due on a worker and waits for them; work they hand
  /// over waits for the next phase. Threaded mode: nothing to do.
  void RunDue();
  /// Main thread. Jobs already running finish and every worker is joined; jobs not yet
  /// started and timers not yet due are dropped (destroyed on this thread). Idempotent.
  void Shutdown();

  /// Any thread; a snapshot: jobs waiting to start plus timers waiting to fall due.
  std::size_t pendingCount() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

template <class Work, class Then>
void WorkerService::Run(Work work, Ref<Object> owner, Then then) {
  using Result = std::invoke_result_t<Work&>;
  Run([work = std::move(work), owner = std::move(owner), then = std::move(then)]() mutable {
    if constexpr (std::is_void_v<Result>) {
      work();
      MainThreadQueue::Instance().Enqueue(std::move(owner), std::move(then));
    } else {
      auto result = std::make_shared<Result>(work());
      MainThreadQueue::Instance().Enqueue(
          std::move(owner),
          [then = std::move(then), result]() mutable { then(std::move(*result)); });
    }
  });
}

}  // namespace trailhead::engine
