#include "foundation/main_thread_dispatcher.h"

#include "platform/engine/main_thread_queue.h"

namespace trailhead::foundation {

void MainThreadDispatcher::Enqueue(engine::Ref<engine::Object> owner,
                                   std::function<void()> action) {
  // The process's queue, never the current engine: this may run on any thread, while an
  // engine is being made or destroyed.
  engine::MainThreadQueue::Instance().Enqueue(std::move(owner), std::move(action));
}

void MainThreadDispatcher::Awake() {
  SingletonAwake();
  // Only the registered dispatcher drains, so a stray copy cannot run actions twice.
  if (instance.get() == this) engine::Engine::Current()->SetMainThreadDrain(this);
}

void MainThreadDispatcher::OnDestroy() {
  engine::Engine* engine = engine::Engine::Current();
  if (engine != nullptr && engine->mainThreadDrain() == this) engine->SetMainThreadDrain(nullptr);
  SingletonOnDestroy();
}

}  // namespace trailhead::foundation
