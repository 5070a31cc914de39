/*
 * Drives coroutines from their first run to their destruction. Start takes over a released handle
 * and runs it until it suspends, when SuspendOn writes the wait, with the current pass and frame,
 * into the promise. RunPhase then opens a new pass and resumes the entries whose wait Ready
 * accepts. Stopping or finishing only marks an entry; Compact frees the marked frames later.
 * SetFrame must be kept in step with the clock's frameCount, as Ready compares the two.
 */
#include "platform/engine/routine_scheduler.h"

#include <algorithm>
#include <exception>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace trailhead::engine {
namespace {
RoutineScheduler* runningScheduler = nullptr;

// Makes the scheduler findable by the wait objects while a routine runs.
class RunningScope {
 public:
  // The previous scheduler is restored rather than null, because a routine can start another and
  // so nest these scopes.
  explicit RunningScope(RoutineScheduler* scheduler) : previous_(runningScheduler) {
    runningScheduler = scheduler;
  }
  ~RunningScope() { runningScheduler = previous_; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  RoutineScheduler* previous_;
};
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (auto& entry : entries_) {
    if (entry->handle) entry->handle.destroy();
  }
}

RoutineScheduler* RoutineScheduler::Current() {
  if (runningScheduler != nullptr) return runningScheduler;
  Engine* engine = Engine::Current();
  return engine != nullptr ? &engine->routines() : nullptr;
}

Coroutine RoutineScheduler::Start(Routine::Handle handle, Component* owner) {
  if (!handle) return {};
  handle.promise().owner = owner;
  auto status = handle.promise().status;
  // Each entry has its own allocation because the routine resumed below may start others: entries_
  // can then grow and move its pointers while this reference stays valid.
  entries_.push_back(std::make_unique<Entry>(Entry{handle, owner, false}));
  Entry& entry = *entries_.back();
  Resume(entry);
  return Coroutine(status);
}

void RoutineScheduler::Resume(Entry& entry) {
  RunningScope scope(this);
  ++depth_;
  entry.handle.promise().wait = WaitState{};
  entry.handle.resume();
  --depth_;
  // final_suspend always suspends, so a finished frame still exists here and its promise can be
  // read; Compact destroys it.
  if (entry.handle.done()) {
    entry.handle.promise().status->running = false;
    entry.stopped = true;
  }
}

void RoutineScheduler::Stop(const Coroutine& routine) {
  if (!routine.status()) return;
  for (auto& entry : entries_) {
    if (!entry->stopped && entry->handle.promise().status == routine.status()) {
      // Only marked, since a routine may stop itself and its frame must not be destroyed while it
      // runs. The status changes at once, so handles read as not running before the frame is
      // freed.
      entry->stopped = true;
      entry->handle.promise().status->running = false;
    }
  }
}

void RoutineScheduler::StopAllOwnedBy(const Component* owner) {
  for (auto& entry : entries_) {
    if (!entry->stopped && entry->owner == owner) {
      entry->stopped = true;
      entry->handle.promise().status->running = false;
    }
  }
}

bool RoutineScheduler::Ready(const WaitState& wait, Phase phase, const Clock& clock) const {
  // A wait set during this very pass waits for the next one; frame waits also wait for a
  // later frame, so `co_await NextFrame{}` never resumes in the frame that awaited it.
  if (wait.setPass >= pass_) return false;
  switch (phase) {
    case Phase::FixedStep:
      return wait.kind == WaitKind::NextFixedUpdate;
    case Phase::EndOfFrame:
      return wait.kind == WaitKind::EndOfFrame;
    case Phase::Frame:
      break;
  }
  // WaitForSeconds of 0.5 awaited at time 12.0 in frame 10 stores until 12.5 and setFrame 10:
  // frame 10 is refused, and the first later frame whose time is at least 12.5 resumes it.
  if (wait.setFrame >= clock.frameCount) return false;
  switch (wait.kind) {
    case WaitKind::NextFrame:
      return true;
    case WaitKind::Seconds:
      return clock.time >= wait.until;
    case WaitKind::SecondsRealtime:
      return clock.realtime >= wait.until;
    case WaitKind::Until:
      return !wait.predicate || wait.predicate();
    default:
      return false;
  }
}

void RoutineScheduler::RunPhase(Phase phase, const Clock& clock) {
  ++pass_;
  // Routines started during this pass are appended beyond count; Start has already run them to
  // their first wait.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& entry = *entries_[i];
    if (entry.stopped) continue;
    if (Ready(entry.handle.promise().wait, phase, clock)) Resume(entry);
  }
  // Above zero, this pass was called from inside a routine, whose frame Compact could destroy
  // while it still executes.
  if (depth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
  auto finished =
      std::stable_partition(entries_.begin(), entries_.end(),
                            [](const std::unique_ptr<Entry>& e) { return !e->stopped; });
  std::vector<std::unique_ptr<Entry>> dead;
  dead.insert(dead.end(), std::make_move_iterator(finished),
              std::make_move_iterator(entries_.end()));
  entries_.erase(finished, entries_.end());
  // Frames are destroyed after the list is consistent: a local's destructor may start
  // or stop routines.
  for (auto& entry : dead) entry->handle.destroy();
}

std::size_t RoutineScheduler::runningCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [](const std::unique_ptr<Entry>& e) { return !e->stopped; }));
}

// ---------------------------------------------------------------------------------------

void Routine::promise_type::unhandled_exception() {
  // Game code does not throw; a routine that does is a programming error worth stopping on.
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& error) {
    Log::Error(std::string("A routine threw: ") + error.what());
  } catch (...) {
    Log::Error("A routine threw an unknown exception");
  }
  std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::Awaiter::await_suspend(Handle parent) {
  RoutineScheduler* scheduler = RoutineScheduler::Current();
  if (scheduler == nullptr || !child) return false;
  // Runs the child up to its first wait within this call. It shares the parent's owner, so
  // StopAllOwnedBy ends both.
  Coroutine started = scheduler->Start(child, parent.promise().owner);
  if (!started.running()) return false;  // finished at once: carry on without waiting
  auto status = started.status();
  // Captures the shared status, not the child's handle, as the child's frame may be gone before
  // the parent is checked. A stopped child also ends the wait.
  detail::SuspendOn(parent, WaitKind::Until, 0.0, [status] { return !status->running; });
  return true;
}

namespace detail {

void SuspendOn(Routine::Handle handle, WaitKind kind, double until,
               std::function<bool()> predicate) {
  WaitState& wait = handle.promise().wait;
  wait.kind = kind;
  wait.until = until;
  wait.predicate = std::move(predicate);
  RoutineScheduler* scheduler = RoutineScheduler::Current();
  wait.setPass = scheduler != nullptr ? scheduler->pass() : 0;
  wait.setFrame = scheduler != nullptr ? scheduler->frame() : 0;
}

double ScaledNow() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->clock().time : 0.0;
}

double RealNow() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->clock().realtime : 0.0;
}

}  // namespace detail
}  // namespace trailhead::engine
