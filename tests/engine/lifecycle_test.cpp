/*
 * Checks when an engine component's hooks run as its object is created, switched on and off, moved
 * between scenes and destroyed. Most tests attach a LifecycleRecorder, which appends entries such
 * as "a.Awake" to the fixture's shared log, then step the engine with Frames and compare the log
 * with an exact sequence. Clearing the log between phases matters, because the comparisons cover
 * everything recorded since the last clear. Two tests build their objects in a registered scene
 * instead, since waking is then held back until the builder returns.
 */
#include <gtest/gtest.h>

#include "tests/engine/engine_fixture.h"

namespace trailhead::testing {
namespace {
using engine::GameObject;

using Lifecycle = EngineTest;

TEST_F(Lifecycle, HooksRunInOrderWithStartAfterOnEnableAndBeforeFirstUpdate) {
  GameObject& object = Make("A");
  object.AddComponent<LifecycleRecorder>(&log, "a");
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  // One frame of 0.02 s holds exactly one physics step, so FixedUpdate appears once, ahead of
  // Update.
  Frames(1, 0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate",
                                           "a.Update", "a.LateUpdate"}));
  log.clear();
  // Deactivation logs OnDisable at once. The destroy that follows must not log it again, and
  // OnDestroy waits for the end of the next frame.
  object.SetActive(false);
  engine.Destroy(object);
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable"}));
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, DisabledComponentWakesButWaitsForEnableBeforeStart) {
  GameObject& object = Make("A");
  object.SetActive(false);
  auto& recorder = object.AddComponent<LifecycleRecorder>(&log, "a");
  recorder.SetEnabled(false);
  EXPECT_TRUE(log.empty()) << "nothing wakes on an inactive object";
  object.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake"}));
  // Frames of 5 ms keep physics out of the log: two here and one below come to 0.015 s, short of a
  // 0.02 s step.
  Frames(2, 0.005);
  EXPECT_EQ(log.size(), 1u);
  recorder.SetEnabled(true);
  Frames(1, 0.005);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update",
                                           "a.LateUpdate"}));
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_EQ(CountOf(log, "a.Awake"), 1);
  EXPECT_EQ(CountOf(log, "a.Start"), 1);
  EXPECT_EQ(CountOf(log, "a.OnEnable"), 2);
}

TEST_F(Lifecycle, SceneObjectsWakeOnlyOnceTheWholeSceneIsBuilt) {
  // A builder fills authored fields after AddComponent; Awake must see them.
  struct Reader : engine::Component {
    int authored = 0;
    int seenInAwake = -1;
    void Awake() override { seenInAwake = authored; }
  };
  Reader* reader = nullptr;
  engine.RegisterScene("Built", {[&](engine::Scene&) {
                                   reader = &GameObject::Create("R").AddComponent<Reader>();
                                   reader->authored = 7;
                                 },
                                 {}});
  engine.LoadSceneNow("Built");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->seenInAwake, 7);
}

TEST_F(Lifecycle, ObjectsThatMoveToTheKeptSceneWhileWakingDoNotSkipTheirNeighbours) {
  struct Keeper : engine::Component {
    // Awake moves its own object out of the scene whose objects are being woken. A walk by index
    // over a shrinking list would go from K1 straight to K3.
    void Awake() override { engine::Engine::Current()->DontDestroyOnLoad(gameObject()); }
  };
  engine.RegisterScene("Keepers", {[&](engine::Scene&) {
                                     for (const char* name : {"K1", "K2", "K3"}) {
                                       GameObject& object = GameObject::Create(name);
                                       object.AddComponent<Keeper>();
                                       object.AddComponent<LifecycleRecorder>(&log, name);
                                     }
                                   },
                                   {}});
  engine.LoadSceneNow("Keepers");
  EXPECT_EQ(CountOf(log, "K1.Awake") + CountOf(log, "K2.Awake") + CountOf(log, "K3.Awake"), 3);
  // The load replaces "Keepers" at the end of the frame, so K2 and K3 are still found only if
  // their Awake ran and moved them.
  engine.LoadScene("Other");
  Frames(1);
  EXPECT_NE(GameObject::Find("K2"), nullptr);
  EXPECT_NE(GameObject::Find("K3"), nullptr);
}

TEST_F(Lifecycle, ChildOfInactiveParentStaysAsleepUntilParentActivates) {
  GameObject& parent = Make("P");
  parent.SetActive(false);
  GameObject& child = engine.CreateObject("C", &parent);
  child.AddComponent<LifecycleRecorder>(&log, "c");
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(log.empty());
  parent.SetActive(true);
  EXPECT_TRUE(child.activeInHierarchy());
  EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(Lifecycle, ApplicationPauseResumeAndQuitReachActiveComponents) {
  Make("A").AddComponent<LifecycleRecorder>(&log, "a");
  GameObject& hidden = Make("H");
  hidden.AddComponent<LifecycleRecorder>(&log, "h");
  hidden.SetActive(false);
  // Drops the entries from adding and hiding the components, so that only application events are
  // compared.
  log.clear();
  int commits = 0;
  engine.AddCommitHook([&] { ++commits; });
  engine.SetApplicationPaused(true);
  engine.SetApplicationPaused(false);
  engine.NotifyQuit();
  EXPECT_EQ(log, (std::vector<std::string>{"a.Pause", "a.Resume", "a.Quit"}));
  // Three notifications give two commits: the resume adds none.
  EXPECT_EQ(commits, 2) << "a pause and a quit each commit the store";
}

}  // namespace
}  // namespace trailhead::testing
