/*
 * Forwards a component's requests to the current engine, which holds the routines, the delayed
 * calls and the lists of enabled components; the component itself keeps its flags and a table from
 * names to functions. Invoke schedules a name, and DelayedCalls looks that name up through
 * FindInvokable when the call is due. A method can therefore be registered after it was scheduled,
 * as long as it is there by then.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace trailhead::engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform; }

void Component::SetEnabled(bool enabled) {
  if (Engine* engine = Engine::Current()) {
    engine->SetComponentEnabled(*this, enabled);
  } else {
    // With no engine there is nobody to run OnEnable or OnDisable, so only the flag changes.
    enabled_ = enabled;
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ != nullptr && gameObject_->activeInHierarchy() &&
         !destroyPending();
}

Coroutine Component::StartCoroutine(Routine routine) {
  Engine* engine = Engine::Current();
  // The component's own enabled flag is not tested: a disabled component on an active object may
  // still start a routine.
  if (engine == nullptr || gameObject_ == nullptr || !gameObject_->activeInHierarchy()) {
    // As on the platform we model: a routine cannot start on an inactive object.
    Log::Error("Coroutine couldn't be started because the game object '" +
               (gameObject_ != nullptr ? gameObject_->name : std::string("?")) + "' is inactive!");
    return {};
  }
  return engine->routines().Start(routine.Release(), this);
}

void Component::StopCoroutine(const Coroutine& routine) {
  if (Engine* engine = Engine::Current()) engine->routines().Stop(routine);
}

void Component::StopAllCoroutines() {
  if (Engine* engine = Engine::Current()) engine->routines().StopAllOwnedBy(this);
}

void Component::RegisterInvokable(const std::string& methodName, std::function<void()> method) {
  // Registering a name again replaces its function, also for calls already pending under it.
  invokables_[methodName] = std::move(method);
}

void Component::Invoke(const std::string& methodName, float delay) {
  Engine* engine = Engine::Current();
  if (engine == nullptr) return;
  // A rate of 0 marks a call that runs once. The frame number keeps it from running in the frame
  // that scheduled it.
  engine->delayedCalls().Schedule(*this, methodName, engine->clock().time + delay, 0.0f,
                                  engine->clock().frameCount);
}

void Component::InvokeRepeating(const std::string& methodName, float delay, float rate) {
  Engine* engine = Engine::Current();
  if (engine == nullptr) return;
  // DelayedCalls::Run would take a rate of 0 or less for a single call, so it is refused here.
  if (rate <= 0.0f) {
    Log::Error("InvokeRepeating: the repeat rate must be above 0 (" + methodName + ")");
    return;
  }
  engine->delayedCalls().Schedule(*this, methodName, engine->clock().time + delay, rate,
                                  engine->clock().frameCount);
}

void Component::CancelInvoke() {
  if (Engine* engine = Engine::Current()) engine->delayedCalls().Cancel(*this);
}

void Component::CancelInvoke(const std::string& methodName) {
  if (Engine* engine = Engine::Current()) engine->delayedCalls().Cancel(*this, methodName);
}

bool Component::IsInvoking(const std::string& methodName) const {
  Engine* engine = Engine::Current();
  return engine != nullptr && engine->delayedCalls().IsPending(*this, methodName);
}

const std::function<void()>* Component::FindInvokable(const std::string& methodName) const {
  auto it = invokables_.find(methodName);
  return it != invokables_.end() ? &it->second : nullptr;
}

}  // namespace trailhead::engine
