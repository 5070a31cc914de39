#include "platform/engine/main_thread_queue.h"

#include "platform/engine/log.h"

namespace trailhead::engine {

MainThreadQueue& MainThreadQueue::Instance() {
  // Leaked on purpose: a thread that hands work over while the process exits must still
  // find a queue (and a mutex) to be refused by.
  static MainThreadQueue* const queue = new MainThreadQueue();
  return *queue;
}

void MainThreadQueue::Enqueue(Ref<Object> owner, std::function<void()> action) {
  {
    std::lock_guard lock(mutex_);
    if (openCount_ > 0) {
      entries_.push_back({std::move(owner), std::move(action)});
      return;
    }
    // One line per closed spell: a producer that keeps going after shut-down must not
    // flood the log.
    if (dropLogged_) return;
    dropLogged_ = true;
  }
  Log::Warning("main thread queue: no engine is running; work handed over now is dropped");
}

int MainThreadQueue::RunAll() {
  std::deque<Entry> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(entries_);
  }
  // Run outside the lock: an action may queue more, or take long.
  int ran = 0;
  for (Entry& entry : batch) {
    if (!entry.owner || !entry.action) continue;
    entry.action();
    ++ran;
  }
  return ran;
}

std::size_t MainThreadQueue::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void MainThreadQueue::Open() {
  std::lock_guard lock(mutex_);
  ++openCount_;
  dropLogged_ = false;
}

void MainThreadQueue::Close() {
  std::deque<Entry> dropped;
  {
    std::lock_guard lock(mutex_);
    if (openCount_ > 0) --openCount_;
    if (openCount_ == 0) dropped.swap(entries_);
  }
  // Destroyed outside the lock: a capture's destructor may hand work over again.
}

}  // namespace trailhead::engine
