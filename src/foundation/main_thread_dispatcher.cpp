#include "foundation/main_thread_dispatcher.h"

#include "platform/engine/log.h"

namespace trailhead::foundation {

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) {
    engine::Log::Error("MainThreadDispatcher: no engine is running; an action was dropped");
    return;
  }
  engine->mainThreadQueue().Enqueue(std::move(action));
}

void MainThreadDispatcher::Update() {
  // Only the registered dispatcher drains, so a stray copy cannot run actions twice.
  if (Instance() != this) return;
  engine::Engine::Current()->mainThreadQueue().RunAll();
}

}  // namespace trailhead::foundation
