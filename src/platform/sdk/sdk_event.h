#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace trailhead::sdk {

/// An outside SDK's event: a list of listeners that the SDK raises, often on a thread of its
/// own, while the game adds and removes listeners on the main thread. Listeners run in the
/// order they were added, on the thread that raises the event; one added or removed during a
/// raise takes effect from the next raise. Any thread; a listener must not block.
template <class... Args>
class SdkEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = int;

  /// Any thread. Adds a listener (the same one added twice runs twice); keep the id to
  /// remove it. What it captures must outlive it: remove it before the capture goes.
  Id AddListener(Listener listener) {
    std::lock_guard lock(mutex_);
    const Id id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  /// Any thread. A raise already under way on another thread may still call it once.
  void RemoveListener(Id id) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
  }
  /// Any thread.
  void RemoveAllListeners() {
    std::lock_guard lock(mutex_);
    listeners_.clear();
  }
  /// Any thread; a snapshot.
  int listenerCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(listeners_.size());
  }

  /// Any thread: the SDK's side. Calls every listener with `args`, outside the lock.
  void Invoke(Args... args) const {
    std::vector<Entry> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = listeners_;
    }
    for (const Entry& entry : snapshot) {
      if (entry.listener) entry.listener(args...);
    }
  }

 private:
  struct Entry {
    Id id;
    Listener listener;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> listeners_;
  Id nextId_ = 1;
};

}  // namespace trailhead::sdk
