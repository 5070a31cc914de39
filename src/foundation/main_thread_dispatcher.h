#pragma once

#include <functional>

#include "foundation/singleton.h"

namespace trailhead::foundation {

/// Brings callbacks from other threads (ad and consent SDKs) onto the main thread: any
/// thread enqueues, and each frame's Update runs every queued action in order.
class MainThreadDispatcher : public Singleton<MainThreadDispatcher> {
 public:
  /// Any thread. Runs `action` on the main thread at the next per-frame step.
  static void Enqueue(std::function<void()> action);

  void Update() override;
};

}  // namespace trailhead::foundation
