#pragma once

#include <functional>

#include "foundation/singleton.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace trailhead::foundation {

/// Brings callbacks from other threads (ad and consent SDKs, worker jobs) onto the main
/// thread. Any thread enqueues; the registered dispatcher is the scene component the engine
/// drains the queue for, at its fixed phase of every frame (after the delayed calls, before
/// LateUpdate), running every queued action in order.
class MainThreadDispatcher : public Singleton<MainThreadDispatcher> {
 public:
  /// Any thread, at any moment (start-up and shut-down included). Runs `action` on the main
  /// thread at the next drain, unless `owner` (a component or object, whose reference was
  /// made on the main thread) has been destroyed by then: then it is dropped. With no engine
  /// running, the action is dropped and logged.
  static void Enqueue(engine::Ref<engine::Object> owner, std::function<void()> action);

 protected:
  /// Main thread, at the first activation: the registered instance becomes the drain.
  void Awake() override;
  /// Main thread: the queue stops being drained until another dispatcher registers.
  void OnDestroy() override;
};

}  // namespace trailhead::foundation
