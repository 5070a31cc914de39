#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/engine/worker_service.h"

namespace trailhead::sdk {

/// A stand-in SDK's own callback thread, on the engine's worker service: what is posted runs
/// on a worker, one job at a time, in the order posted, as a real SDK raises its events on a
/// thread of its own. Deterministic workers run it at the engine's worker phase.
class SdkThread {
 public:
  /// Main thread. `workers` must outlive every post.
  explicit SdkThread(engine::WorkerService& workers);

  /// Main thread. Runs `job` on the SDK's thread soon.
  void Post(std::function<void()> job);
  /// Main thread. Runs `job` on the SDK's thread once `seconds` have passed (by the worker
  /// service's clock).
  void PostAfter(double seconds, std::function<void()> job);

 private:
  struct State {
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
    bool draining = false;
  };
  static bool Push(State& state, std::function<void()> job);
  static void Drain(const std::shared_ptr<State>& state);

  engine::WorkerService& workers_;
  // Shared with the jobs in flight, so that a job never outlives what it drains.
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace trailhead::sdk
