#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace trailhead::physics {
class Collider;
struct Collision;
}  // namespace trailhead::physics

namespace trailhead::engine {

class GameObject;
class Transform;

/// A behaviour attached to a game object. The engine calls the hooks below on the main
/// thread at fixed points of the frame (see each line). Components are created with
/// `GameObject::AddComponent<T>()` and owned by their object.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  /// Enabling runs `OnEnable` (and later `Start`) when the object is active; disabling runs
  /// `OnDisable`. Routines keep running while the component is disabled.
  void SetEnabled(bool enabled);
  /// Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  /// Runs a routine on this component; its first part runs at once, up to the first wait.
  Coroutine StartCoroutine(Routine routine);
  /// Stops one routine; a handle to it then reads as not running.
  void StopCoroutine(const Coroutine& routine);
  void StopAllCoroutines();

  /// Registers a method that delayed calls can name (`Invoke("Spawn", 2)`).
  void RegisterInvokable(const std::string& methodName, std::function<void()> method);
  /// Calls the named method after `delay` seconds of scaled time.
  void Invoke(const std::string& methodName, float delay);
  /// Calls it after `delay`, then every `rate` seconds of scaled time until cancelled.
  void InvokeRepeating(const std::string& methodName, float delay, float rate);
  /// Cancels every pending delayed call of this component.
  void CancelInvoke();
  void CancelInvoke(const std::string& methodName);
  bool IsInvoking(const std::string& methodName) const;
  /// The registered method of that name, or nullptr. The engine's delayed calls use it.
  const std::function<void()>* FindInvokable(const std::string& methodName) const;

  // --- Hooks, all on the main thread. ---
  /// Once, at the first activation of the object, even while this component is disabled.
  virtual void Awake() {}
  /// Each time the component becomes enabled on an active object.
  virtual void OnEnable() {}
  /// Once, at the start of the first frame after it was enabled, before its first Update.
  virtual void Start() {}
  /// Every physics step (0.02 s of scaled time), before the world steps.
  virtual void FixedUpdate() {}
  /// After the physics step in which a collider of this object entered or left a trigger.
  virtual void OnTriggerEnter(physics::Collider& /*other*/) {}
  virtual void OnTriggerExit(physics::Collider& /*other*/) {}
  /// After the physics step in which this object's body began touching another.
  virtual void OnCollisionEnter(physics::Collision& /*collision*/) {}
  /// Every frame.
  virtual void Update() {}
  /// Every frame, after every Update, routines and delayed calls.
  virtual void LateUpdate() {}
  /// When the component stops being enabled on an active object (disable, deactivate,
  /// destroy).
  virtual void OnDisable() {}
  /// At the end of the frame in which it (or its object) was destroyed, if it ever woke.
  virtual void OnDestroy() {}
  /// When the application goes to the background (true) and comes back (false), on active
  /// components.
  virtual void OnApplicationPause(bool /*paused*/) {}
  /// Once, as the application quits, on active components.
  virtual void OnApplicationQuit() {}

  /// True for components whose part in the game follows their object's pose beyond how it
  /// looks (colliders and bodies). Animation detail never thins out the poses of bones that
  /// carry one, or that have one below them. Any time; constant for a component.
  virtual bool followsPose() const { return false; }

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableNotified_ = false;
  int listIndex_ = -1;
  std::map<std::string, std::function<void()>> invokables_;
};

}  // namespace trailhead::engine
