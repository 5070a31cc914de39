#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace trailhead::engine {

/// A list of listeners, raised in the order they were added. A listener added or removed
/// while the event is being raised takes effect from the next raise. Main thread only.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = int;

  /// Adds a listener; keep the id to remove it.
  Id AddListener(Listener listener) {
    const Id id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  void RemoveListener(Id id) {
    std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) const {
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& entry : snapshot) {
      if (entry.listener) entry.listener(args...);
    }
  }

 private:
  struct Entry {
    Id id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  Id nextId_ = 1;
};

}  // namespace trailhead::engine
