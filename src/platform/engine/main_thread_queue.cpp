#include "platform/engine/main_thread_queue.h"

namespace trailhead::engine {

void MainThreadQueue::Enqueue(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  actions_.push_back(std::move(action));
}

int MainThreadQueue::RunAll() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(actions_);
  }
  // Run outside the lock: an action may enqueue more, or take long.
  for (auto& action : batch) {
    if (action) action();
  }
  return static_cast<int>(batch.size());
}

std::size_t MainThreadQueue::size() const {
  std::lock_guard lock(mutex_);
  return actions_.size();
}

}  // namespace trailhead::engine
