#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace trailhead::engine {

/// The first-in, first-out queue of work for the main thread. There is one per process and
/// it outlives every engine, so handing work over is safe from any thread at any moment,
/// start-up and shut-down included. Each action names its owner, and an action whose owner
/// has been destroyed by the time it would run is dropped, never run against a dead object.
/// Its mutex is the only lock of the game's own code.
class MainThreadQueue {
 public:
  /// The process's queue. Any thread; never destroyed, so late threads cannot outlive it.
  static MainThreadQueue& Instance();

  /// Any thread. Queues `action` to run on the main thread at the engine's drain phase, if
  /// `owner` still lives then. `owner` is made on the main thread and only copied here.
  /// While no engine runs the action is dropped (destroyed on the calling thread) and logged.
  void Enqueue(Ref<Object> owner, std::function<void()> action);
  /// Main thread, at the drain phase. Runs, in order, every action queued before it began
  /// whose owner lives, and drops the others; actions queued meanwhile wait for the next
  /// call. Returns how many ran.
  int RunAll();
  /// Any thread; a snapshot of how many actions wait.
  std::size_t size() const;

  /// Main thread, from the engine's constructor: work is accepted from now on.
  void Open();
  /// Main thread, from the engine's destructor. When the last engine goes, the waiting
  /// actions are dropped and later ones refused until an engine opens the queue again.
  void Close();

 private:
  struct Entry {
    Ref<Object> owner;
    std::function<void()> action;
  };
  MainThreadQueue() = default;

  mutable std::mutex mutex_;
  std::deque<Entry> entries_;
  int openCount_ = 0;
  bool dropLogged_ = false;
};

}  // namespace trailhead::engine
