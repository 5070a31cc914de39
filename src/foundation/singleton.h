#pragma once

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"

namespace trailhead::foundation {

/// Base of the framework's single-instance components. The first instance of each T that
/// wakes is registered; later copies remove themselves (the component only, not its object).
/// With `dontDestroyOnLoad` the object moves to the scene root and survives scene loads.
/// Derived classes that override Awake or OnDestroy call the base's. Main thread only.
template <class T>
class Singleton : public engine::Component {
 public:
  /// Authored: keep this object across scene loads.
  bool dontDestroyOnLoad = false;

  /// The registered instance; reads empty once its object has been destroyed.
  inline static engine::Ref<T> instance;

  /// The registered instance, or else the first active one in the loaded scenes (which then
  /// becomes registered), or nullptr. Valid until the end of the frame.
  static T* Instance() {
    if (!instance) {
      engine::Engine* engine = engine::Engine::Current();
      instance.Reset(engine != nullptr ? engine->FindObjectOfType<T>() : nullptr);
    }
    return instance.get();
  }

 protected:
  void Awake() override { SingletonAwake(); }
  void OnDestroy() override { SingletonOnDestroy(); }

  void SingletonAwake() {
    T* self = static_cast<T*>(this);
    engine::Engine* engine = engine::Engine::Current();
    if (!instance) {
      instance.Reset(self);
    } else if (instance.get() != self) {
      engine->Destroy(*this);
    }
    if (dontDestroyOnLoad) {
      transform().SetParent(nullptr);
      engine->DontDestroyOnLoad(gameObject());
    }
  }

  void SingletonOnDestroy() {
    // Only the registered instance unregisters: a removed copy that cleared it would leave
    // the survivor unregistered, and the next copy to wake would register beside it.
    if (instance.get() == static_cast<T*>(this)) instance.Reset();
  }
};

}  // namespace trailhead::foundation
