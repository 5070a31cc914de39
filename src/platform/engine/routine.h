#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace trailhead::engine {

class Component;

enum class WaitKind {
  None,
  NextFrame,
  EndOfFrame,
  NextFixedUpdate,
  Seconds,
  SecondsRealtime,
  Until
};

/// What a suspended routine waits for; kept in its promise so that wait objects can be
/// shared and reused (the same `WaitForSeconds` may be awaited by many routines).
struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0.0;
  std::function<bool()> predicate;
  std::uint64_t setFrame = 0;
  std::uint64_t setPass = 0;
};

/// Whether a started routine is still running. A handle to a stopped or finished routine
/// reads as not running.
struct RoutineStatus {
  bool running = true;
};

/// The return type of a routine: `Routine Fade() { co_await NextFrame{}; }`. Routines are
/// started by `Component::StartCoroutine`, run on the main thread and are resumed by the
/// frame loop. A routine ends when its object is deactivated or destroyed.
class Routine {
 public:
  struct promise_type {
    WaitState wait;
    Component* owner = nullptr;
    std::shared_ptr<RoutineStatus> status = std::make_shared<RoutineStatus>();

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  /// Hands the coroutine over to the scheduler.
  Handle Release() {
    Handle handle = handle_;
    handle_ = {};
    return handle;
  }

  /// Awaiting a routine inside another starts it on the same component and resumes the
  /// outer one when it has finished.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && { return Awaiter{Release()}; }

 private:
  Handle handle_{};
};

/// What `StartCoroutine` returns; `StopCoroutine` takes it.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<RoutineStatus> status) : status_(std::move(status)) {}
  bool running() const { return status_ != nullptr && status_->running; }
  const std::shared_ptr<RoutineStatus>& status() const { return status_; }

 private:
  std::shared_ptr<RoutineStatus> status_;
};

namespace detail {
void SuspendOn(Routine::Handle handle, WaitKind kind, double until = 0.0,
               std::function<bool()> predicate = {});
double ScaledNow();
double RealNow();
}  // namespace detail

/// Resumes at the next frame, after `Update`.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::NextFrame); }
  void await_resume() const noexcept {}
};

/// Resumes at the end of this frame, after rendering.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::EndOfFrame); }
  void await_resume() const noexcept {}
};

/// Resumes after the next physics step.
struct NextFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::NextFixedUpdate); }
  void await_resume() const noexcept {}
};

/// Resumes once `seconds` of scaled game time have passed (a time scale of 0 holds it),
/// at the earliest on the next frame.
struct WaitForSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SuspendOn(h, WaitKind::Seconds, detail::ScaledNow() + seconds);
  }
  void await_resume() const noexcept {}
};

/// Resumes once `seconds` of real time have passed, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SuspendOn(h, WaitKind::SecondsRealtime, detail::RealNow() + seconds);
  }
  void await_resume() const noexcept {}
};

/// Resumes on the first frame, after `Update`, at which the predicate holds.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SuspendOn(h, WaitKind::Until, 0.0, predicate);
  }
  void await_resume() const noexcept {}
};

}  // namespace trailhead::engine
