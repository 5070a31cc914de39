#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/routine.h"

namespace trailhead::engine {

struct Clock;

/// Owns every running routine and resumes each at the phase of the frame its wait names.
/// Main thread only.
class RoutineScheduler {
 public:
  enum class Phase { FixedStep, Frame, EndOfFrame };

  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Starts a routine owned by `owner`, running it up to its first wait.
  Coroutine Start(Routine::Handle handle, Component* owner);
  void Stop(const Coroutine& routine);
  void StopAllOwnedBy(const Component* owner);
  /// Resumes the routines whose wait ends at this phase of the current frame.
  void RunPhase(Phase phase, const Clock& clock);
  std::size_t runningCount() const;

  /// The scheduler whose routine is running now (for the wait objects).
  static RoutineScheduler* Current();
  std::uint64_t pass() const { return pass_; }
  std::uint64_t frame() const { return frame_; }
  void SetFrame(std::uint64_t frame) { frame_ = frame; }

 private:
  struct Entry {
    Routine::Handle handle;
    Component* owner = nullptr;
    bool stopped = false;
  };
  void Resume(Entry& entry);
  bool Ready(const WaitState& wait, Phase phase, const Clock& clock) const;
  void Compact();

  std::vector<std::unique_ptr<Entry>> entries_;
  std::uint64_t pass_ = 1;
  std::uint64_t frame_ = 0;
  int depth_ = 0;
};

}  // namespace trailhead::engine
