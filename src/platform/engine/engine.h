#pragma once

// One frame, in order. This list is the contract of `Engine::Frame`, which follows it step
// by step, and tests/engine/frame_order_test.cpp walks a frame against it.
//
//   1. Input: the clocks advance, then every frame system's BeginFrame (input polling; the
//      UI's event processing lays the canvases out for hit-testing on demand here).
//   2. Pending Starts: Start of every component enabled since the last frame.
//   3. Fixed steps, 0.02 s of scaled time each, as many as the accumulated time allows;
//      each runs FixedUpdate, the physics step, the trigger and collision events raised by
//      that step, then the routines waiting for a physics step.
//   4. Update.
//   5. Routines waiting for a frame or for seconds (scaled or real) or for a condition.
//   6. Delayed calls that are due.
//   7. The worker service's due work: with deterministic workers, the jobs handed over so
//      far and the timers due by the real-time clock run now on a worker while the main
//      thread waits, and what they hand to the main thread joins its queue in their order.
//      Threaded workers need nothing here: their completions are queued as they finish.
//   8. The dispatcher drain: every action queued for the main thread, in order, whose owner
//      still lives (workers' completions included), while a dispatcher is registered.
//   9. LateUpdate.
//  10. Rendering: every frame system's Render. The UI is laid out for the window as the UI
//      system fills the overlay here; there is no separate layout pass.
//  11. Routines waiting for the end of the frame.
//  12. Deferred destroys (OnDestroy runs here), then scene swaps.
//  13. Every frame system's EndFrame.
//  14. The store commit (the commit hooks), so that what OnDestroy wrote is in this frame's
//      commit.
//
// While the application is paused (the window minimised, the platform's pause, a full-screen
// ad covering the game) a frame is only the platform's: the real-time clock advances and
// steps 1, 7, 10, 13 and 14 run; the game clock, the Starts, fixed steps, updates, routines,
// delayed calls, the drain and the destroys wait. The first frame after the resume takes the
// whole real time since the last game frame as its delta, capped as usual.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/application.h"
#include "platform/engine/delayed_calls.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/scene.h"
#include "platform/engine/settings.h"
#include "platform/engine/time.h"
#include "platform/engine/worker_service.h"

namespace trailhead::engine {

/// A part of the platform that the frame loop drives: input, physics, rendering, audio.
/// Every call is on the main thread, at the point of the frame its name says.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  /// Before anything else in the frame (input polling).
  virtual void BeginFrame() {}
  /// One physics step of `dt` seconds, after the components' FixedUpdate; contact events
  /// are delivered here, after the step.
  virtual void FixedStep(float /*dt*/) {}
  /// After LateUpdate.
  virtual void Render() {}
  /// After the end-of-frame routines and the deferred destroys.
  virtual void EndFrame() {}
  /// The application was paused (true) or resumed (false), after the components'
  /// OnApplicationPause.
  virtual void ApplicationPaused(bool /*paused*/) {}
};

/// How a registered scene is made. `build` creates its objects on the main thread;
/// `prepare`, when set, runs first as a job of the worker service during an asynchronous
/// load (it may report progress from 0 to 1); it must not touch objects, nor wait for the
/// main thread.
struct SceneDefinition {
  std::function<void(Scene&)> build;
  std::function<void(const std::function<void(float)>& report)> prepare;
};

/// The engine: scenes, objects, components, the clocks, routines, delayed calls, the worker
/// service and the frame loop. One exists while the game runs; the static facades (`Time`,
/// `Screen`, `GameObject::Find`...) read the current one. Main thread only, apart from the
/// calls that `WorkerService` and `MainThreadQueue` mark as any thread.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The running engine; nullptr when none.
  static Engine* Current();

  /// Runs one whole frame that took `realDelta` seconds of real time, in the order written
  /// at the top of this file.
  void Frame(double realDelta);

  /// The main thread's CPU seconds spent in each phase of the last frame, when timing is on.
  struct FrameTimes {
    double input = 0.0;   // the clocks and every system's BeginFrame
    double starts = 0.0;  // pending Starts
    double fixed = 0.0;   // the fixed steps, physics included
    double update = 0.0;  // Update, routines, delayed calls, workers' results, the queue
    double late = 0.0;    // LateUpdate
    double render = 0.0;  // every system's Render and the end-of-frame routines
    double end = 0.0;     // destroys, scene loads, EndFrame, the store commit
  };
  /// Off by default: reading the CPU clock eight times a frame is for profiling runs.
  void SetFrameTiming(bool on) { frameTiming_ = on; }
  const FrameTimes& lastFrameTimes() const { return frameTimes_; }

  // --- Scenes ---
  void RegisterScene(const std::string& name, SceneDefinition definition);
  bool HasScene(const std::string& name) const;
  /// Loads a scene at the end of this frame. An unknown name is logged and returns false.
  bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  /// Starts an asynchronous load; nullptr (logged) for an unknown name.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                 LoadSceneMode mode = LoadSceneMode::Single);
  /// The scene new objects go to (the last one loaded in single mode).
  Scene* activeScene() const { return activeScene_; }
  /// Every loaded scene, the keep-across-loads scene last.
  std::vector<Scene*> loadedScenes() const;
  /// Builds a scene now, outside the frame (boot and tests).
  Scene& LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

  // --- Objects ---
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  /// Builds the template and places its root; the hierarchy wakes once it is whole.
  GameObject& Instantiate(const Template& source, const glm::vec3& position,
                          const glm::quat& rotation, GameObject* parent = nullptr);
  /// Destroys at the end of this frame.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  /// Destroys now; for the few steps that cannot wait for the end of the frame.
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);
  /// Keeps a root object across single-mode scene loads.
  void DontDestroyOnLoad(GameObject& object);

  template <class T>
  T* FindObjectOfType() const {
    for (Scene* scene : loadedScenes()) {
      for (const auto& root : scene->roots()) {
        if (T* found = root->GetComponentInChildren<T>(false)) return found;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> result;
    for (Scene* scene : loadedScenes()) {
      for (const auto& root : scene->roots()) {
        for (T* found : root->GetComponentsInChildren<T>(false)) result.push_back(found);
      }
    }
    return result;
  }
  /// The first active object with this name (depth first, scene by scene), or nullptr.
  GameObject* FindObject(std::string_view name) const;
  /// What FindObject would answer for each name, in one walk of the scenes.
  std::vector<GameObject*> FindObjects(std::span<const std::string_view> names) const;
  /// The same answer searching only the active objects at and below `roots`, in their order.
  static std::vector<GameObject*> FindObjectsBelow(std::span<GameObject* const> roots,
                                                   std::span<const std::string_view> names);
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;

  // --- Clocks, routines, delayed calls ---
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  RoutineScheduler& routines() { return routines_; }
  DelayedCalls& delayedCalls() { return delayedCalls_; }
  /// The process's main thread queue, which this engine drains.
  MainThreadQueue& mainThreadQueue() { return MainThreadQueue::Instance(); }
  /// Background jobs and timers; shut down first when the engine goes.
  WorkerService& workers() { return workers_; }
  /// The game's chance; seeded from entropy unless a run reseeds it.
  RandomSequence& random() { return random_; }
  /// The dispatcher component the main thread queue is drained for: the queue runs at its
  /// phase of the frame only while this lives and is active and enabled.
  void SetMainThreadDrain(Ref<Component> dispatcher) { drain_ = std::move(dispatcher); }
  Component* mainThreadDrain() const { return drain_.get(); }

  // --- Platform state ---
  DisplayState& display() { return display_; }
  AppInfo& appInfo() { return appInfo_; }
  Settings& settings() { return settings_; }
  std::map<std::string, Resources::Loader>& resourceLoaders() { return resourceLoaders_; }
  void AddSystem(FrameSystem* system);
  /// The first added system of type T (the physics world, the renderer...), or nullptr.
  template <class T>
  T* FindSystem() const {
    for (FrameSystem* system : systems_) {
      if (T* typed = dynamic_cast<T*>(system)) return typed;
    }
    return nullptr;
  }
  void RemoveSystem(FrameSystem* system);

  /// Runs after every frame, and at pause and quit: the store commits here.
  void AddCommitHook(std::function<void()> hook);
  void RunCommitHooks();

  // --- Application events ---
  /// What holds the application paused; it is paused while any reason holds.
  enum class PauseReason { Platform = 1, FullScreenAd = 2 };
  /// The application went to the background (true) or came back (false): the platform's
  /// pause (the window minimised and restored on desktop).
  void SetApplicationPaused(bool paused) { SetPaused(PauseReason::Platform, paused); }
  /// Main thread. Sets or clears one reason. When the application's state changes, every
  /// active component's OnApplicationPause and then every frame system's ApplicationPaused
  /// run now, and a pause commits the store.
  void SetPaused(PauseReason reason, bool paused);
  bool applicationPaused() const { return pauseReasons_ != 0; }
  /// Whether this reason holds.
  bool pausedFor(PauseReason reason) const {
    return (pauseReasons_ & static_cast<int>(reason)) != 0;
  }
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  /// Sends OnApplicationQuit and commits; the caller then ends the loop.
  void NotifyQuit();

  // --- Used by GameObject and Component ---
  void RefreshActivation(GameObject& object);
  void OnComponentAttached(Component& component);
  void SetComponentEnabled(Component& component, bool enabled);
  void Reparent(GameObject& object, GameObject* parent);
  Scene* TargetSceneForNewObjects() const;

 private:
  struct Preparation;
  struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> operation;
    std::shared_ptr<Preparation> preparation;
    bool async = false;
  };
  class BuildScope;

  void ActivateTree(GameObject& object);
  void DeactivateTree(GameObject& object);
  void EnableComponent(Component& component);
  void DisableComponent(Component& component);
  void Register(Component& component);
  void Unregister(Component& component);
  void CompactActive();
  void RunPendingStarts();
  template <class Hook>
  void ForEachActive(Hook hook);
  template <class Hook>
  void ForEachActiveIncludingUnstarted(Hook hook);
  void CallOnDestroy(GameObject& object);
  template <class Visit>
  void WalkActiveObjects(Visit visit) const;
  std::unique_ptr<GameObject> Detach(GameObject& object);
  void ProcessDestroys();
  void ProcessSceneLoads();
  void RunMainThreadQueue();
  void PausedFrame(double realDelta);
  void BuildScene(const std::string& name, LoadSceneMode mode);
  void UnloadAllScenes(bool includeKept);
  void UnloadScene(Scene& scene);

  Clock clock_;
  bool frameTiming_ = false;
  FrameTimes frameTimes_;
  double fixedAccumulator_ = 0.0;
  RoutineScheduler routines_;
  DelayedCalls delayedCalls_;
  WorkerService workers_;
  RandomSequence random_{Random::EntropySeed()};
  Ref<Component> drain_;
  DisplayState display_;
  AppInfo appInfo_;
  Settings settings_;

  std::map<std::string, SceneDefinition> sceneDefinitions_;
  std::map<std::string, Resources::Loader> resourceLoaders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> keptScene_;
  Scene* activeScene_ = nullptr;
  Scene* buildingScene_ = nullptr;
  int buildDepth_ = 0;
  std::vector<PendingLoad> pendingLoads_;

  std::vector<Component*> active_;
  bool activeDirty_ = false;
  int iterating_ = 0;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<GameObject>> pendingObjectDestroys_;
  std::vector<Ref<Component>> pendingComponentDestroys_;

  std::vector<FrameSystem*> systems_;
  std::vector<std::function<void()>> commitHooks_;
  int pauseReasons_ = 0;
  // Real time that paused frames have already added to the real-time clock, and that the
  // first frame after the resume counts into its delta.
  double pausedRealtime_ = 0.0;
  bool quitRequested_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace trailhead::engine
