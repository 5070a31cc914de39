/*
 * Runs posted jobs one at a time on the worker service. Push queues a job and tells its caller
 * whether to start draining; Drain then works until the queue is empty. A delayed job joins the
 * queue only when its time comes.
 */
#include "platform/sdk/sdk_thread.h"

#include <utility>

namespace trailhead::sdk {

SdkThread::SdkThread(engine::WorkerService& workers) : workers_(workers) {}

// True when the caller must start draining: nobody else is.
bool SdkThread::Push(State& state, std::function<void()> job) {
  std::lock_guard lock(state.mutex);
  state.jobs.push_back(std::move(job));
  if (state.draining) return false;
  state.draining = true;
  return true;
}

void SdkThread::Drain(const std::shared_ptr<State>& state) {
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard lock(state->mutex);
      // Testing for empty and clearing the flag share one lock; otherwise a job pushed in between
      // would wait with nobody draining.
      if (state->jobs.empty()) {
        state->draining = false;
        return;
      }
      job = std::move(state->jobs.front());
      state->jobs.pop_front();
    }
    // Runs unlocked, so a job may itself post.
    job();
  }
}

void SdkThread::Post(std::function<void()> job) {
  if (!Push(*state_, std::move(job))) return;
  workers_.Run([state = state_] { Drain(state); });
}

void SdkThread::PostAfter(double seconds, std::function<void()> job) {
  workers_.After(seconds, [state = state_, job = std::move(job)]() mutable {
    if (Push(*state, std::move(job))) Drain(state);
  });
}

}  // namespace trailhead::sdk
