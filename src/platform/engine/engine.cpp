/*
 * Owns the scenes and their object trees, and moves the game on by one step per Frame call.
 * RefreshActivation compares the state an object should have with the one it has and wakes or puts
 * to sleep its tree on a difference. Enabled components enter active_, which the hook passes walk,
 * and, until started, pendingStarts_, which the start phase empties before Update. Destroy,
 * LoadScene and LoadSceneAsync only queue their work; Frame carries it out after rendering,
 * destroys before loads.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <exception>

#include "platform/engine/log.h"

namespace trailhead::engine {
namespace {
// Engines nest: a new one becomes current and its destructor puts the previous one back, so they
// must be destroyed in the reverse order of their creation.
Engine* currentEngine = nullptr;

// Hooks run while a caller walks the result, and they may move or destroy objects; callers
// therefore test get() for null before using an entry.
std::vector<Ref<GameObject>> Snapshot(const std::vector<std::unique_ptr<GameObject>>& objects) {
  std::vector<Ref<GameObject>> refs;
  refs.reserve(objects.size());
  for (const auto& object : objects) refs.emplace_back(object.get());
  return refs;
}
}  // namespace

// Objects created inside a build do not wake until the whole hierarchy exists, so that
// builders can fill authored fields before Awake runs.
class Engine::BuildScope {
 public:
  // A null scene leaves the target scene as it was, which Instantiate uses. Depth is a count, so
  // an Instantiate inside a scene build ends its own scope without waking anything before the
  // outer build ends.
  BuildScope(Engine& engine, Scene* scene) : engine_(engine), previous_(engine.buildingScene_) {
    ++engine_.buildDepth_;
    if (scene != nullptr) engine_.buildingScene_ = scene;
  }
  ~BuildScope() {
    --engine_.buildDepth_;
    engine_.buildingScene_ = previous_;
  }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

 private:
  Engine& engine_;
  Scene* previous_;
};

// A scene's preparation, shared by its job and the pending load: the worker writes the
// progress (and a failure before the final 1), the main thread reads them.
struct Engine::Preparation {
  std::atomic<float> progress{0.0f};
  std::exception_ptr failure;
};

Engine::Engine() : keptScene_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  previous_ = currentEngine;
  currentEngine = this;
  MainThreadQueue::Instance().Open();
}

Engine::~Engine() {
  // Workers first: a running preparation may still read what the scenes and caches hold.
  workers_.Shutdown();
  // Runs while this engine is still the current one, because OnDisable and OnDestroy hooks reach
  // it through Current().
  UnloadAllScenes(true);
  MainThreadQueue::Instance().Close();
  currentEngine = previous_;
}

Engine* Engine::Current() { return currentEngine; }

// ---------------------------------------------------------------------------------------
// The frame

// Each step is numbered as in the order written at the top of engine.h.
namespace {

// Counts the CPU time of the calling thread only, so time spent blocked or asleep is not charged
// to a phase.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Charges the CPU time since the last mark to a phase; does nothing while timing is off.
class PhaseTimer {
 public:
  explicit PhaseTimer(bool on) : on_(on), last_(on ? ThreadCpuSeconds() : 0.0) {}
  void Mark(double* phase) {
    if (!on_) return;
    const double now = ThreadCpuSeconds();
    *phase = now - last_;
    last_ = now;
  }

 private:
  bool on_;
  double last_;
};

}  // namespace

void Engine::Frame(double realDelta) {
  if (applicationPaused()) {
    frameTimes_ = {};
    return PausedFrame(realDelta);
  }
  PhaseTimer timer(frameTiming_);
  FrameTimes& times = frameTimes_;
  // 1. Input.
  clock_.Advance(realDelta + pausedRealtime_);
  // PausedFrame already added this time to realtime. Advance is given it as well, so it is taken
  // off here to keep it from counting twice.
  clock_.realtime -= pausedRealtime_;
  pausedRealtime_ = 0.0;
  routines_.SetFrame(clock_.frameCount);
  workers_.SetClock(clock_.realtime);
  // The loop walks a copy of the list, so a system may add or remove systems from within the call.
  // One removed during the pass is still called in it and has to outlive the pass.
  for (FrameSystem* system : std::vector<FrameSystem*>(systems_)) system->BeginFrame();
  timer.Mark(&times.input);

  // 2. Pending Starts.
  RunPendingStarts();
  timer.Mark(&times.starts);

  // 3. Fixed steps.
  fixedAccumulator_ += clock_.deltaTime;
  // Runs as many steps as the scaled time covers and carries the rest over: with a step of 0.02, a
  // delta of 0.05 gives two steps and leaves 0.01. The small tolerance lets a sum that rounding
  // left just short of a full step count as one.
  while (fixedAccumulator_ + 1e-9 >= Clock::FixedStep) {
    fixedAccumulator_ -= Clock::FixedStep;
    clock_.fixedTime += Clock::FixedStep;
    clock_.inFixedStep = true;
    ForEachActive([](Component& component) { component.FixedUpdate(); });
    for (FrameSystem* system : std::vector<FrameSystem*>(systems_))
      system->FixedStep(Clock::FixedStep);
    clock_.inFixedStep = false;
    routines_.RunPhase(RoutineScheduler::Phase::FixedStep, clock_);
  }
  timer.Mark(&times.fixed);

  // 4. to 6. Update, the routines waiting for a frame or for seconds, the delayed calls.
  ForEachActive([](Component& component) { component.Update(); });
  routines_.RunPhase(RoutineScheduler::Phase::Frame, clock_);
  delayedCalls_.Run(clock_.time, clock_.frameCount);

  // 7. and 8. The worker service's due work, then the dispatcher drain.
  workers_.RunDue();
  RunMainThreadQueue();
  timer.Mark(&times.update);

  // 9. LateUpdate.
  ForEachActive([](Component& component) { component.LateUpdate(); });
  timer.Mark(&times.late);

  // 10. and 11. Rendering, then the end-of-frame routines.
  for (FrameSystem* system : std::vector<FrameSystem*>(systems_)) system->Render();
  routines_.RunPhase(RoutineScheduler::Phase::EndOfFrame, clock_);
  timer.Mark(&times.render);

  // 12. to 14. Deferred destroys and scene swaps, EndFrame, the store commit.
  ProcessDestroys();
  // Comes after the destroys, so objects destroyed during this frame have had their OnDestroy
  // before a new scene wakes.
  ProcessSceneLoads();
  for (FrameSystem* system : std::vector<FrameSystem*>(systems_)) system->EndFrame();
  RunCommitHooks();
  timer.Mark(&times.end);
}

// The game stands still, as it does behind a full-screen ad or in the background on a phone;
// the platform's own systems go on (input for what covers the game, workers, rendering).
void Engine::PausedFrame(double realDelta) {
  realDelta = std::max(0.0, realDelta);
  clock_.realtime += realDelta;
  // Summed over the whole pause and handed to the clock by the first unpaused Frame. The clock is
  // not advanced here, and neither routines nor component updates run.
  pausedRealtime_ += realDelta;
  workers_.SetClock(clock_.realtime);
  for (FrameSystem* system : std::vector<FrameSystem*>(systems_)) system->BeginFrame();
  workers_.RunDue();
  for (FrameSystem* system : std::vector<FrameSystem*>(systems_)) system->Render();
  for (FrameSystem* system : std::vector<FrameSystem*>(systems_)) system->EndFrame();
  RunCommitHooks();
}

void Engine::RunMainThreadQueue() {
  // The dispatcher is the scene component that drains the queue: without one (or while it is
  // inactive), work waits, as it would for a dispatcher's own per-frame step.
  const Component* dispatcher = drain_.get();
  if (dispatcher == nullptr || !dispatcher->isActiveAndEnabled()) return;
  MainThreadQueue::Instance().RunAll();
}

template <class Hook>
void Engine::ForEachActive(Hook hook) {
  // While this count is above 0, CompactActive does nothing, so positions in active_ stay put even
  // if a hook starts another pass.
  ++iterating_;
  // Components enabled during the pass join the next one; disabled ones leave a hole.
  const std::size_t count = active_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Read by index on each turn, because a hook that enables a component may make the vector
    // reallocate.
    Component* component = active_[i];
    if (component != nullptr && component->started_) hook(*component);
  }
  --iterating_;
  CompactActive();
}

void Engine::RunPendingStarts() {
  // Starts may enable further components; those start in this same pass, before any Update.
  for (int round = 0; round < 64 && !pendingStarts_.empty(); ++round) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStarts_);
    for (Ref<Component>& ref : batch) {
      Component* component = ref.get();
      if (component == nullptr) continue;
      // Cleared before the test below: a component disabled before its Start is dropped from this
      // batch, and enabling it later has to queue it again.
      component->startQueued_ = false;
      if (component->started_ || !component->enableNotified_) continue;
      // Set before the call, so a Start that disables and re-enables its own component does not
      // queue itself a second time.
      component->started_ = true;
      component->Start();
    }
  }
}

void Engine::Register(Component& component) {
  component.listIndex_ = static_cast<int>(active_.size());
  active_.push_back(&component);
}

void Engine::Unregister(Component& component) {
  if (component.listIndex_ < 0) return;
  // Leaving a hole instead of erasing keeps the listIndex_ of the other components right and does
  // not shift a pass that is under way. An index of -1 means not listed.
  active_[static_cast<std::size_t>(component.listIndex_)] = nullptr;
  component.listIndex_ = -1;
  activeDirty_ = true;
}

void Engine::CompactActive() {
  if (!activeDirty_ || iterating_ > 0) return;
  // Erasing keeps the remaining order, so hooks go on running in the order in which components
  // were enabled. The indexes must then be renumbered, as Unregister relies on them.
  std::erase(active_, nullptr);
  for (std::size_t i = 0; i < active_.size(); ++i) active_[i]->listIndex_ = static_cast<int>(i);
  activeDirty_ = false;
}

// ---------------------------------------------------------------------------------------
// Activation

void Engine::RefreshActivation(GameObject& object) {
  const bool parentActive =
      object.parent_ != nullptr ? object.parent_->activeInHierarchy_ : object.scene_ != nullptr;
  // A root counts as having an active parent once it belongs to a scene. During a build the result
  // is false for all objects, which is why builders refresh their roots again after the scope has
  // ended.
  const bool should = object.activeSelf_ && parentActive && buildDepth_ == 0;
  if (should == object.activeInHierarchy_) return;
  if (should) {
    ActivateTree(object);
  } else {
    DeactivateTree(object);
  }
}

void Engine::ActivateTree(GameObject& object) {
  // Set before the hooks, so that components they attach to this object are woken at once by
  // OnComponentAttached. The awoken_ and enableNotified_ tests then make the loop pass over those
  // when it reaches them.
  object.activeInHierarchy_ = true;
  object.everActive_ = true;
  // Index loops: a hook may add components or children while we walk.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& component = *object.components_[i];
    if (component.destroyPending()) continue;
    if (!component.awoken_) {
      component.awoken_ = true;
      component.Awake();
    }
    // The hook may have deactivated this object. DeactivateTree has then dealt with the whole
    // tree, and going on would enable components on an inactive object.
    if (!object.activeInHierarchy_) return;
    if (component.enabled_ && !component.enableNotified_ && !component.destroyPending())
      EnableComponent(component);
    if (!object.activeInHierarchy_) return;
  }
  // A waking child may leave its parent (a kept singleton moves to the root): walk a snapshot.
  for (const Ref<GameObject>& ref : Snapshot(object.children_)) {
    GameObject* child = ref.get();
    // Skips a child that an earlier hook destroyed, moved elsewhere, switched off or already woke.
    if (child != nullptr && child->parent_ == &object && child->activeSelf_ &&
        !child->activeInHierarchy_)
      ActivateTree(*child);
    if (!object.activeInHierarchy_) return;
  }
}

void Engine::DeactivateTree(GameObject& object) {
  object.activeInHierarchy_ = false;
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& component = *object.components_[i];
    // Also done for disabled components, whose routines keep running until their object is
    // deactivated. Delayed calls are left alone, since they survive deactivation.
    routines_.StopAllOwnedBy(&component);
    if (component.enableNotified_) DisableComponent(component);
  }
  for (const Ref<GameObject>& ref : Snapshot(object.children_)) {
    GameObject* child = ref.get();
    if (child != nullptr && child->parent_ == &object && child->activeInHierarchy_)
      DeactivateTree(*child);
  }
}

void Engine::EnableComponent(Component& component) {
  // Flag and registration come before OnEnable, so a hook that disables its own component finds it
  // fully enabled and gets the matching OnDisable.
  component.enableNotified_ = true;
  Register(component);
  // Without the queue flag, disabling and enabling again before the start phase would list the
  // component twice.
  if (!component.started_ && !component.startQueued_) {
    component.startQueued_ = true;
    pendingStarts_.emplace_back(&component);
  }
  component.OnEnable();
}

void Engine::DisableComponent(Component& component) {
  component.enableNotified_ = false;
  Unregister(component);
  component.OnDisable();
}

void Engine::OnComponentAttached(Component& component) {
  GameObject& object = component.gameObject();
  // On a sleeping object nothing happens yet; ActivateTree wakes the component together with the
  // object.
  if (!object.activeInHierarchy_) return;
  component.awoken_ = true;
  component.Awake();
  if (object.activeInHierarchy_ && component.enabled_ && !component.enableNotified_)
    EnableComponent(component);
}

void Engine::SetComponentEnabled(Component& component, bool enabled) {
  if (component.enabled_ == enabled) return;
  component.enabled_ = enabled;
  // On an inactive object only the flag changes, and ActivateTree reads it when the object wakes.
  if (!component.gameObject().activeInHierarchy_ || component.destroyPending()) return;
  if (enabled && !component.enableNotified_) {
    EnableComponent(component);
  } else if (!enabled && component.enableNotified_) {
    DisableComponent(component);
  }
}

// ---------------------------------------------------------------------------------------
// Objects

Scene* Engine::TargetSceneForNewObjects() const {
  if (buildingScene_ != nullptr) return buildingScene_;
  if (activeScene_ != nullptr) return activeScene_;
  return keptScene_.get();
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(std::move(name));
  GameObject& result = *object;
  if (parent != nullptr) {
    object->parent_ = parent;
    parent->children_.push_back(std::move(object));
  } else {
    Scene* scene = TargetSceneForNewObjects();
    // Only roots carry a scene pointer; a child belongs to its parent and leaves its own null.
    // RefreshActivation depends on this to tell a placed root from a detached object.
    object->scene_ = scene;
    scene->roots_.push_back(std::move(object));
  }
  // Outside a build the still empty object wakes here, so components attached to it later get
  // their Awake at once.
  RefreshActivation(result);
  return result;
}

GameObject& Engine::Instantiate(const Template& source, const glm::vec3& position,
                                const glm::quat& rotation, GameObject* parent) {
  GameObject* root = nullptr;
  {
    BuildScope scope(*this, nullptr);
    root = &source.Build();
    // Parent and pose are set while the copy is still asleep, so its Awake hooks already find it
    // in its place.
    if (parent != nullptr) Reparent(*root, parent);
    root->transform.SetPosition(position);
    root->transform.SetRotation(rotation);
  }
  RefreshActivation(*root);
  return *root;
}

// Hands ownership to the caller and leaves the object with neither parent nor scene. The object
// must be in its parent's or scene's list on entry. No hooks run and the active flag stays, so a
// caller that keeps the object has to link it again.
std::unique_ptr<GameObject> Engine::Detach(GameObject& object) {
  auto& siblings = object.parent_ != nullptr ? object.parent_->children_ : object.scene_->roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [&](const std::unique_ptr<GameObject>& p) { return p.get() == &object; });
  std::unique_ptr<GameObject> owned = std::move(*it);
  siblings.erase(it);
  object.parent_ = nullptr;
  object.scene_ = nullptr;
  return owned;
}

void Engine::Reparent(GameObject& object, GameObject* parent) {
  // The walk begins at the new parent itself, so making an object its own parent is refused too.
  // Such a cycle would cut the tree off from its scene and leave objects owning each other.
  for (GameObject* at = parent; at != nullptr; at = at->parent_) {
    if (at == &object) {
      Log::Error("SetParent: an object cannot become a child of its own descendant");
      return;
    }
  }
  // Read before Detach clears the links, so an object without a new parent becomes a root of the
  // scene it was in.
  Scene* scene = object.scene();
  std::unique_ptr<GameObject> owned = Detach(object);
  if (parent != nullptr) {
    object.parent_ = parent;
    parent->children_.push_back(std::move(owned));
  } else {
    object.scene_ = scene != nullptr ? scene : TargetSceneForNewObjects();
    object.scene_->roots_.push_back(std::move(owned));
  }
  // Hooks run only if the active state differs: a move between two active parents triggers none.
  RefreshActivation(object);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  if (object.parent_ != nullptr) {
    Log::Warning("DontDestroyOnLoad only works for root objects: " + object.name);
    return;
  }
  if (object.scene_ == keptScene_.get()) return;
  std::unique_ptr<GameObject> owned = Detach(object);
  object.scene_ = keptScene_.get();
  // No refresh is needed, since a root is equally active in either scene. UnloadAllScenes spares
  // this scene unless asked to include it.
  keptScene_->roots_.push_back(std::move(owned));
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyPending_) return;
  // The flag makes repeated requests harmless and hides the object from the searches at once. Its
  // components still get the remaining hooks of the frame.
  object.destroyPending_ = true;
  pendingObjectDestroys_.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  pendingComponentDestroys_.emplace_back(&component);
}

void Engine::CallOnDestroy(GameObject& object) {
  for (auto& component : object.components_) {
    component->destroyPending_ = true;
    routines_.StopAllOwnedBy(component.get());
    delayedCalls_.Cancel(*component);
    // A component that never woke gets no OnDestroy. Parents are told before their children, and
    // the tree's memory is released only after this walk.
    if (component->awoken_) component->OnDestroy();
  }
  for (auto& child : object.children_) {
    child->destroyPending_ = true;
    CallOnDestroy(*child);
  }
}

void Engine::DestroyImmediate(GameObject& object) {
  // The order matters: the whole tree gets OnDisable first, then OnDestroy, and is freed last, so
  // these hooks can still reach the other objects of the tree.
  if (object.activeInHierarchy_) DeactivateTree(object);
  object.destroyPending_ = true;
  CallOnDestroy(object);
  std::unique_ptr<GameObject> owned = Detach(object);
  owned.reset();
}

void Engine::DestroyImmediate(Component& component) {
  GameObject& object = component.gameObject();
  routines_.StopAllOwnedBy(&component);
  delayedCalls_.Cancel(component);
  if (component.enableNotified_) DisableComponent(component);
  component.destroyPending_ = true;
  if (component.awoken_) component.OnDestroy();
  auto& list = object.components_;
  // Searched only now, because OnDestroy may have changed the list. Erasing the entry frees the
  // component, so the reference is dead afterwards.
  auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Component>& p) {
    return p.get() == &component;
  });
  if (it != list.end()) list.erase(it);
}

void Engine::ProcessDestroys() {
  // Destroying may ask for more destroys (OnDestroy handlers); run until none is left.
  for (int round = 0; round < 16; ++round) {
    // The round limit stops handlers that keep asking for destroys from holding the frame forever;
    // what is left waits for the next frame.
    if (pendingObjectDestroys_.empty() && pendingComponentDestroys_.empty()) break;
    std::vector<Ref<Component>> components;
    components.swap(pendingComponentDestroys_);
    for (Ref<Component>& ref : components) {
      if (Component* component = ref.get()) DestroyImmediate(*component);
    }
    std::vector<Ref<GameObject>> objects;
    objects.swap(pendingObjectDestroys_);
    for (Ref<GameObject>& ref : objects) {
      // Null when the object already went with a parent destroyed earlier in the batch.
      if (GameObject* object = ref.get()) DestroyImmediate(*object);
    }
  }
  CompactActive();
}

namespace {

// Depth first, in the order FindObject answers, over the active objects only; `visit` returns
// true to stop the walk. A plain recursion: a std::function per node made the bot's few
// searches a frame one of a mission's biggest costs.
template <class Visit>
bool WalkActive(const GameObject& object, Visit& visit) {
  // An inactive object ends the walk for its whole subtree, since nothing below it can be active.
  if (!object.activeInHierarchy()) return false;
  if (visit(object)) return true;
  for (const auto& child : object.children()) {
    if (WalkActive(*child, visit)) return true;
  }
  return false;
}

}  // namespace

template <class Visit>
void Engine::WalkActiveObjects(Visit visit) const {
  for (const auto& scene : scenes_) {
    for (const auto& root : scene->roots()) {
      if (WalkActive(*root, visit)) return;
    }
  }
  // The kept scene comes last, so on equal names an object in a loaded scene is found first.
  for (const auto& root : keptScene_->roots()) {
    if (WalkActive(*root, visit)) return;
  }
}

GameObject* Engine::FindObject(std::string_view name) const {
  GameObject* found = nullptr;
  WalkActiveObjects([&](const GameObject& object) {
    if (object.name != name || object.destroyPending_) return false;
    found = const_cast<GameObject*>(&object);
    return true;
  });
  return found;
}

namespace {

// A visitor that notes the first object with each name; true once every name is found.
class NameMatcher {
 public:
  // Results line up with the names by index, and a name without a match stays null. A name given
  // twice gets the same object in both places; an empty list is done from the start. The names are
  // only viewed and must outlive the matcher.
  explicit NameMatcher(std::span<const std::string_view> names)
      : names_(names), found_(names.size(), nullptr), missing_(names.size()) {}
  bool operator()(const GameObject& object) {
    if (object.destroyPending()) return false;
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (found_[i] != nullptr || object.name != names_[i]) continue;
      found_[i] = const_cast<GameObject*>(&object);
      --missing_;
    }
    return missing_ == 0;
  }
  bool done() const { return missing_ == 0; }
  std::vector<GameObject*> found() && { return std::move(found_); }

 private:
  std::span<const std::string_view> names_;
  std::vector<GameObject*> found_;
  std::size_t missing_;
};

}  // namespace

std::vector<GameObject*> Engine::FindObjects(std::span<const std::string_view> names) const {
  NameMatcher matcher(names);
  // WalkActiveObjects takes its visitor by value, so the matcher goes in by reference through a
  // lambda; otherwise the matches would land in a copy.
  if (!matcher.done()) WalkActiveObjects([&](const GameObject& object) { return matcher(object); });
  return std::move(matcher).found();
}

std::vector<GameObject*> Engine::FindObjectsBelow(std::span<GameObject* const> roots,
                                                  std::span<const std::string_view> names) {
  NameMatcher matcher(names);
  for (GameObject* root : roots) {
    // Roots are searched in the order given and count as candidates themselves. They must not be
    // null.
    if (matcher.done() || WalkActive(*root, matcher)) break;
  }
  return std::move(matcher).found();
}

std::vector<GameObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> result;
  std::function<void(GameObject&)> collect = [&](GameObject& object) {
    if (!object.activeInHierarchy_) return;
    if (object.tag == tag && !object.destroyPending_) result.push_back(&object);
    for (auto& child : object.children_) collect(*child);
  };
  for (Scene* scene : loadedScenes()) {
    for (const auto& root : scene->roots()) collect(*root);
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// Scenes

void Engine::RegisterScene(const std::string& name, SceneDefinition definition) {
  sceneDefinitions_[name] = std::move(definition);
}

bool Engine::HasScene(const std::string& name) const { return sceneDefinitions_.contains(name); }

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> result;
  for (const auto& scene : scenes_) result.push_back(scene.get());
  result.push_back(keptScene_.get());
  return result;
}

bool Engine::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (!HasScene(name)) {
    Log::Error("LoadScene: no scene is registered as \"" + name + "\"");
    return false;
  }
  PendingLoad load;
  load.name = name;
  load.mode = mode;
  // Nobody receives this one, but ProcessSceneLoads reports to an operation for both kinds of
  // load.
  load.operation = std::make_shared<AsyncOperation>();
  pendingLoads_.push_back(std::move(load));
  return true;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name,
                                                       LoadSceneMode mode) {
  if (!HasScene(name)) {
    Log::Error("LoadSceneAsync: no scene is registered as \"" + name + "\"");
    return nullptr;
  }
  PendingLoad load;
  load.name = name;
  load.mode = mode;
  load.async = true;
  load.operation = std::make_shared<AsyncOperation>();
  load.preparation = std::make_shared<Preparation>();
  const SceneDefinition& definition = sceneDefinitions_.at(name);
  if (definition.prepare) {
    // The job takes its own copy of the function and a share of the preparation, so it depends on
    // neither the scene table nor the pending list while it runs.
    workers_.Run([prepare = definition.prepare, preparation = load.preparation] {
      try {
        prepare([&preparation](float fraction) {
          // Capped below 1 because 1 means finished: a function that reports 1.0 before it returns
          // must not let the scene activate early.
          preparation->progress.store(std::clamp(fraction, 0.0f, 0.99f));
        });
      } catch (...) {
        // Raised again on the main thread when the scene would activate.
        preparation->failure = std::current_exception();
      }
      // Stored last and also after a failure. Once the main thread reads 1 here, the atomic's
      // default ordering guarantees that it sees the failure written before.
      preparation->progress.store(1.0f);
    });
  } else {
    load.preparation->progress.store(1.0f);
  }
  auto operation = load.operation;
  pendingLoads_.push_back(std::move(load));
  return operation;
}

void Engine::ProcessSceneLoads() {
  // Loads run in the order asked; an asynchronous one that is not ready holds those after it.
  while (!pendingLoads_.empty()) {
    PendingLoad& load = pendingLoads_.front();
    if (load.async) {
      const float prepared = load.preparation->progress.load();
      // Preparation fills the first 0.9 of the progress, so half prepared reads 0.45. The last
      // tenth comes when the scene has been built.
      load.operation->progress = 0.9f * prepared;
      if (prepared < 1.0f || !load.operation->allowSceneActivation) break;
      if (load.preparation->failure) {
        // Copied out and taken off the list before it is thrown, so the same failure is not raised
        // again in the next frame.
        const std::exception_ptr failure = load.preparation->failure;
        pendingLoads_.erase(pendingLoads_.begin());
        std::rethrow_exception(failure);
      }
    }
    // Moved out and removed before the build, because hooks of the waking scene may request loads
    // and so invalidate a reference into the vector. Loads they request are handled by this same
    // loop.
    PendingLoad done = std::move(load);
    pendingLoads_.erase(pendingLoads_.begin());
    BuildScene(done.name, done.mode);
    done.operation->progress = 1.0f;
    done.operation->isDone = true;
  }
}

void Engine::UnloadScene(Scene& scene) {
  // Cleared before the roots go, so their hooks see the scene as unloaded. The loop rereads the
  // last root each time, because an OnDestroy may add or remove roots.
  scene.loaded_ = false;
  while (!scene.roots_.empty()) DestroyImmediate(*scene.roots_.back());
}

void Engine::UnloadAllScenes(bool includeKept) {
  for (auto& scene : scenes_) UnloadScene(*scene);
  scenes_.clear();
  // The pointer would dangle once the scenes are gone. Until another scene becomes active, new
  // objects fall to the kept scene.
  activeScene_ = nullptr;
  if (includeKept) UnloadScene(*keptScene_);
  CompactActive();
}

void Engine::BuildScene(const std::string& name, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) UnloadAllScenes(false);
  scenes_.push_back(std::make_unique<Scene>(name));
  Scene& scene = *scenes_.back();
  // An additive scene becomes the active one only when there is none, so new objects otherwise
  // keep going to the scene loaded before it.
  if (mode == LoadSceneMode::Single || activeScene_ == nullptr) activeScene_ = &scene;
  {
    BuildScope scope(*this, &scene);
    sceneDefinitions_.at(name).build(scene);
  }
  // Wake every root together once the whole scene exists. Waking may move roots to the kept
  // scene, so walk a snapshot.
  for (const Ref<GameObject>& ref : Snapshot(scene.roots_)) {
    // A root that the builder switched off stays asleep, as its own flag still counts.
    if (GameObject* root = ref.get()) RefreshActivation(*root);
  }
}

Scene& Engine::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
  // Runs at once instead of at the end of the frame. The name must be registered beforehand, since
  // the lookup in BuildScene throws for an unknown one.
  BuildScene(name, mode);
  return mode == LoadSceneMode::Single ? *activeScene_ : *scenes_.back();
}

// ---------------------------------------------------------------------------------------
// Systems and application events

void Engine::AddSystem(FrameSystem* system) { systems_.push_back(system); }

// Systems are held by plain pointer and not owned, so one must be removed before it is destroyed.
void Engine::RemoveSystem(FrameSystem* system) { std::erase(systems_, system); }

void Engine::AddCommitHook(std::function<void()> hook) { commitHooks_.push_back(std::move(hook)); }

void Engine::RunCommitHooks() {
  for (auto& hook : commitHooks_) hook();
}

void Engine::SetPaused(PauseReason reason, bool paused) {
  const bool was = applicationPaused();
  const int bit = static_cast<int>(reason);
  // Each reason has its own bit, so pauses overlap: with bits 1 and 2 set, clearing 2 leaves 1 and
  // the game stays paused. Hooks run only when the combined state changes.
  pauseReasons_ = paused ? (pauseReasons_ | bit) : (pauseReasons_ & ~bit);
  if (applicationPaused() == was) return;
  ForEachActiveIncludingUnstarted([paused](Component& c) { c.OnApplicationPause(paused); });
  for (FrameSystem* system : std::vector<FrameSystem*>(systems_)) system->ApplicationPaused(paused);
  if (paused) RunCommitHooks();
}

void Engine::NotifyQuit() {
  ForEachActiveIncludingUnstarted([](Component& c) { c.OnApplicationQuit(); });
  RunCommitHooks();
}

template <class Hook>
void Engine::ForEachActiveIncludingUnstarted(Hook hook) {
  ++iterating_;
  const std::size_t count = active_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Components still waiting for their Start are included, unlike in ForEachActive, so a hook
    // called from here must not assume that Start has run.
    if (Component* component = active_[i]) hook(*component);
  }
  --iterating_;
  CompactActive();
}

}  // namespace trailhead::engine
