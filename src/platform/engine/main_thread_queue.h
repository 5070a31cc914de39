#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace trailhead::engine {

/// A first-in, first-out queue of actions for the main thread. `Enqueue` is safe from any
/// thread; `RunAll` runs, on the main thread, every action queued before it began, in order.
/// Actions queued while it runs wait for the next call.
class MainThreadQueue {
 public:
  /// Any thread.
  void Enqueue(std::function<void()> action);
  /// Main thread. Returns how many actions ran.
  int RunAll();
  /// Any thread; a snapshot.
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> actions_;
};

}  // namespace trailhead::engine
