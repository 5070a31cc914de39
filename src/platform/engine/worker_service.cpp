#include "platform/engine/worker_service.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/log.h"

namespace trailhead::engine {
namespace {
using SteadyClock = std::chrono::steady_clock;

// A failing job must not take its worker (or the process) down with it.
void RunGuarded(WorkerService::Job& job) {
  try {
    if (job) job();
  } catch (const std::exception& error) {
    Log::Error(std::string("worker job failed: ") + error.what());
  } catch (...) {
    Log::Error("worker job failed");
  }
}
}  // namespace

struct WorkerService::State {
  struct Timer {
    double due = 0.0;  // seconds on the clock of the mode it was set in
    std::uint64_t sequence = 0;
    Job job;
  };

  mutable std::mutex mutex;
  std::condition_variable wake;       // workers: work, a batch or the stop
  std::condition_variable batchDone;  // the main thread: its batch has run
  std::deque<Job> jobs;
  std::vector<Timer> timers;
  std::vector<Job> batch;
  bool batchReady = false;
  bool batchRunning = false;
  bool deterministic = false;
  bool stopping = false;
  bool dropLogged = false;
  double clock = 0.0;
  std::uint64_t nextSequence = 0;
  SteadyClock::time_point epoch = SteadyClock::now();
  std::vector<std::thread> threads;

  // Under the lock.
  double Now() const {
    if (deterministic) return clock;
    return std::chrono::duration<double>(SteadyClock::now() - epoch).count();
  }
  // Under the lock: the due timers, earliest first (ties in the order they were set).
  std::vector<Job> TakeDueTimers() {
    const double now = Now();
    auto due = std::stable_partition(timers.begin(), timers.end(),
                                     [&](const Timer& t) { return t.due > now + 1e-9; });
    std::sort(due, timers.end(), [](const Timer& a, const Timer& b) {
      return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    std::vector<Job> taken;
    for (auto it = due; it != timers.end(); ++it) taken.push_back(std::move(it->job));
    timers.erase(due, timers.end());
    return taken;
  }
  // Under the lock: whether work is refused, logging the first refusal.
  bool Refuse(std::unique_lock<std::mutex>& lock) {
    if (!stopping) return false;
    const bool log = !dropLogged;
    dropLogged = true;
    lock.unlock();
    if (log) Log::Warning("worker service: shut down; work handed over now is dropped");
    return true;
  }
  void Loop();
};

void WorkerService::State::Loop() {
  std::unique_lock lock(mutex);
  while (true) {
    if (batchReady) {
      std::vector<Job> work;
      work.swap(batch);
      batchReady = false;
      batchRunning = true;
      lock.unlock();
      for (Job& job : work) RunGuarded(job);
      work.clear();
      lock.lock();
      batchRunning = false;
      batchDone.notify_all();
      continue;
    }
    if (stopping) return;
    if (deterministic) {
      wake.wait(lock);
      continue;
    }
    for (Job& job : TakeDueTimers()) jobs.push_back(std::move(job));
    if (!jobs.empty()) {
      Job job = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      RunGuarded(job);
      job = nullptr;  // captures go before the lock is taken again
      lock.lock();
      continue;
    }
    if (timers.empty()) {
      wake.wait(lock);
    } else {
      double earliest = timers.front().due;
      for (const Timer& timer : timers) earliest = std::min(earliest, timer.due);
      wake.wait_until(lock, epoch + std::chrono::duration_cast<SteadyClock::duration>(
                                        std::chrono::duration<double>(earliest)));
    }
  }
}

int WorkerService::DefaultThreads() {
#ifdef __EMSCRIPTEN__
  return 0;
#else
  return 2;
#endif
}

WorkerService::WorkerService(int threads) : state_(std::make_unique<State>()) {
  for (int i = 0; i < threads; ++i)
    state_->threads.emplace_back([state = state_.get()] { state->Loop(); });
}

WorkerService::~WorkerService() { Shutdown(); }

void WorkerService::SetDeterministic(bool deterministic) {
  {
    std::lock_guard lock(state_->mutex);
    state_->deterministic = deterministic;
  }
  state_->wake.notify_all();
}

bool WorkerService::deterministic() const {
  std::lock_guard lock(state_->mutex);
  return state_->deterministic;
}

void WorkerService::Run(Job job) {
  std::unique_lock lock(state_->mutex);
  if (state_->Refuse(lock)) return;
  // Without threads, threaded mode has nobody to start the job: it waits for the phase.
  state_->jobs.push_back(std::move(job));
  lock.unlock();
  state_->wake.notify_one();
}

void WorkerService::After(double seconds, Job job) {
  std::unique_lock lock(state_->mutex);
  if (state_->Refuse(lock)) return;
  state_->timers.push_back(
      {state_->Now() + std::max(0.0, seconds), state_->nextSequence++, std::move(job)});
  lock.unlock();
  // A worker may be sleeping until a later timer.
  state_->wake.notify_one();
}

void WorkerService::SetClock(double realtimeSinceStartup) {
  std::lock_guard lock(state_->mutex);
  state_->clock = realtimeSinceStartup;
}

void WorkerService::RunDue() {
  std::unique_lock lock(state_->mutex);
  const bool noThreads = state_->threads.empty();
  if (state_->stopping || (!state_->deterministic && !noThreads)) return;
  std::vector<Job> work(std::make_move_iterator(state_->jobs.begin()),
                        std::make_move_iterator(state_->jobs.end()));
  state_->jobs.clear();
  for (Job& job : state_->TakeDueTimers()) work.push_back(std::move(job));
  if (work.empty()) return;
  if (noThreads) {
    lock.unlock();
    for (Job& job : work) RunGuarded(job);
    return;
  }
  // One worker runs the whole batch in order, so the completions it hands over are ordered
  // by the batch and not by which thread finished first.
  state_->batch = std::move(work);
  state_->batchReady = true;
  state_->wake.notify_all();
  state_->batchDone.wait(lock, [&] { return !state_->batchReady && !state_->batchRunning; });
}

void WorkerService::Shutdown() {
  std::deque<Job> jobs;
  std::vector<State::Timer> timers;
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    jobs.swap(state_->jobs);
    timers.swap(state_->timers);
    threads.swap(state_->threads);
  }
  state_->wake.notify_all();
  for (std::thread& thread : threads) thread.join();
  // `jobs` and `timers` are destroyed here, on the main thread, without having run.
}

std::size_t WorkerService::pendingCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->jobs.size() + state_->timers.size();
}

}  // namespace trailhead::engine
