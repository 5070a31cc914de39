/*
 * Checks how engine objects are referenced, found, destroyed, loaded with scenes, built from
 * templates and placed in the world. Destruction and scene swaps are requested first and take
 * effect at the end of a frame, so the tests look once before Frames and once after it. Ref
 * handles show whether an object has gone, where a plain C++ reference could no longer be used.
 * The asynchronous load test also shares an atomic flag with a worker thread to hold the load at a
 * known point.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/engine/log.h"
#include "tests/engine/engine_fixture.h"

namespace trailhead::testing {
namespace {
using engine::GameObject;
using engine::Ref;

using Objects = EngineTest;

// Empty components that serve only as distinct types to search for.
struct Marker : engine::Component {};
struct Other : engine::Component {};

TEST_F(Objects, ReferenceReadsEmptyFromTheEndOfTheFrameOfTheDestroy) {
  GameObject& object = Make("A");
  Marker& marker = object.AddComponent<Marker>();
  Ref<GameObject> objectRef(object);
  Ref<Marker> markerRef(marker);
  engine.Destroy(object);
  EXPECT_TRUE(objectRef) << "destroy is deferred to the end of the frame";
  Frames(1);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(markerRef) << "components go with their object";
  EXPECT_EQ(markerRef.get(), nullptr);
}

TEST_F(Objects, DestroyingAComponentKeepsItsObject) {
  GameObject& object = Make("A");
  Ref<Marker> marker(object.AddComponent<Marker>());
  // Lookup and lifetime differ here: GetComponent stops returning the marker at once, while the
  // Ref is checked only after the frame has ended.
  engine.Destroy(*marker);
  EXPECT_EQ(object.GetComponent<Marker>(), nullptr) << "a component being destroyed is not found";
  Frames(1);
  EXPECT_FALSE(marker);
  EXPECT_NE(GameObject::Find("A"), nullptr);
}

TEST_F(Objects, FindReturnsActiveObjectsOnly) {
  GameObject& a = Make("A");
  a.tag = "Player";
  a.AddComponent<Marker>();
  GameObject& b = Make("B");
  b.tag = "Player";
  b.AddComponent<Other>();
  // Deactivating B hides it from searches by name, tag and component type, though it still exists
  // and is found again once active.
  b.SetActive(false);
  EXPECT_EQ(GameObject::Find("A"), &a);
  EXPECT_EQ(GameObject::Find("B"), nullptr);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
  EXPECT_NE(engine.FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Other>(), nullptr);
  b.SetActive(true);
  EXPECT_NE(engine.FindObjectOfType<Other>(), nullptr);
}

// The batch search answers each name as FindObject would: the first active object depth first,
// skipping what is inactive or being destroyed, across the kept scene too.
TEST_F(Objects, FindingManyNamesAtOnceAnswersAsFindingEachDoes) {
  GameObject& root = Make("Root");
  // This inactive "Panel" comes before the active one depth first, so a search that ignored the
  // active state would return the wrong object.
  GameObject& hidden = engine.CreateObject("Panel", &root);
  hidden.SetActive(false);
  GameObject& nested = engine.CreateObject("Holder", &root);
  GameObject& panel = engine.CreateObject("Panel", &nested);
  GameObject& dying = engine.CreateObject("Button", &root);
  // The destroy is deferred and no frame runs in this test, so the dying "Button" is still in the
  // tree and has to be skipped in favour of the nested one.
  engine.Destroy(dying);
  GameObject& button = engine.CreateObject("Button", &nested);
  GameObject& kept = Make("Kept");
  engine.DontDestroyOnLoad(kept);
  // Results keep the order and the length of this list, with null for "Nothing", which no object
  // bears.
  const std::vector<std::string_view> names{"Panel", "Button", "Kept", "Nothing", "Root"};
  const std::vector<GameObject*> found = engine.FindObjects(names);
  ASSERT_EQ(found.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(found[i], engine.FindObject(names[i])) << names[i];
  EXPECT_EQ(found[0], &panel);
  EXPECT_EQ(found[1], &button);
  EXPECT_EQ(found[2], &kept);
  EXPECT_EQ(found[3], nullptr);
  EXPECT_TRUE(engine.FindObjects({}).empty());
}

TEST_F(Objects, SingleLoadReplacesSceneButKeepsKeptObjects) {
  GameObject& kept = Make("Kept");
  engine.DontDestroyOnLoad(kept);
  Ref<GameObject> keptRef(kept);
  Ref<GameObject> plain(Make("Plain"));
  ASSERT_TRUE(engine.LoadScene("Other"));
  EXPECT_TRUE(plain) << "the swap happens at the end of the frame";
  Frames(1);
  EXPECT_EQ(engine.activeScene()->name, "Other");
  EXPECT_FALSE(plain);
  EXPECT_TRUE(keptRef);
}

TEST_F(Objects, AdditiveLoadKeepsTheLoadedScene) {
  Ref<GameObject> plain(Make("Plain"));
  engine.LoadScene("Other", engine::LoadSceneMode::Additive);
  Frames(1);
  EXPECT_TRUE(plain);
  EXPECT_EQ(engine.loadedScenes().size(), 3u);  // Test, Other, and the kept scene
}

TEST_F(Objects, UnknownSceneIsLoggedAndRefused) {
  // Both refused calls name the scene in an error, hence the count of two. They differ in their
  // result: false from one, a null operation from the other.
  engine::LogCapture capture;
  EXPECT_FALSE(engine.LoadScene("Nowhere"));
  EXPECT_EQ(engine.LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Nowhere"), 2);
}

TEST_F(Objects, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  // Atomic because the main thread sets it while the preparation step reads it on a worker.
  std::atomic<bool> release{false};
  engine.RegisterScene("Slow", {[](engine::Scene&) { GameObject::Create("SlowRoot"); },
                                [&](const std::function<void(float)>& report) {
                                  report(0.5f);
                                  while (!release) std::this_thread::yield();
                                }});
  auto operation = engine.LoadSceneAsync("Slow");
  ASSERT_NE(operation, nullptr);
  operation->allowSceneActivation = false;
  // The preparation is still spinning on the flag, so progress must stay below 0.9 however many
  // frames pass.
  Frames(3);
  EXPECT_LT(operation->progress, 0.9f);
  release = true;
  // The worker needs real time to finish, so this polls up to 2000 times with a sleep of at least
  // 1 ms each. If progress never arrives, the loop ends and the check after it fails instead of
  // hanging.
  for (int i = 0; i < 2000 && operation->progress < 0.9f; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the worker runs meanwhile
    Frames(1);
  }
  EXPECT_FLOAT_EQ(operation->progress, 0.9f);
  Frames(5);
  EXPECT_FALSE(operation->isDone);
  EXPECT_EQ(GameObject::Find("SlowRoot"), nullptr);
  // The scene is built on the main thread only now, so "SlowRoot" appears in the same frame that
  // completes the operation.
  operation->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(operation->isDone);
  EXPECT_FLOAT_EQ(operation->progress, 1.0f);
  EXPECT_NE(GameObject::Find("SlowRoot"), nullptr);
}

TEST_F(Objects, TemplatesLoadByPathAndWakeWhole) {
  struct Filled : engine::Component {
    int value = 0;
    int seen = -1;
    void Awake() override { seen = value; }
  };
  // The loader receives what follows its prefix: "Levels/Known" arrives as "Known". A null
  // template means not found, which Load passes on as null and logs with the full path.
  engine::Resources::RegisterLoader("Levels/", [](const std::string& rest) {
    if (rest != "Known") return std::shared_ptr<const engine::Template>();
    return std::shared_ptr<const engine::Template>(
        std::make_shared<engine::FunctionTemplate>([]() -> GameObject& {
          GameObject& root = GameObject::Create("LevelRoot");
          // The value is set after AddComponent. Awake sees 3 only because Instantiate wakes the
          // object after this function has returned.
          root.AddComponent<Filled>().value = 3;
          return root;
        }));
  });
  engine::LogCapture capture;
  EXPECT_EQ(engine::Resources::Load("Levels/Missing"), nullptr);
  EXPECT_TRUE(capture.Contains("Levels/Missing"));
  auto level = engine::Resources::Load("Levels/Known");
  ASSERT_NE(level, nullptr);
  // GLM's quaternion constructor takes w first, so this is the identity rotation.
  GameObject& made = engine.Instantiate(*level, {1, 2, 3}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(made.GetComponent<Filled>()->seen, 3);
  EXPECT_EQ(made.transform.position(), glm::vec3(1, 2, 3));
}

TEST_F(Objects, WorldPoseFollowsParentsAndSurvivesReparenting) {
  GameObject& parent = Make("P");
  parent.transform.SetPosition({10, 0, 0});
  parent.transform.SetEulerAngles({0, 90, 0});
  GameObject& child = engine.CreateObject("C", &parent);
  // The parent's yaw turns local (0, 0, 1) into (1, 0, 0), and its position adds 10 on x, giving
  // (11, 0, 0) in the world.
  child.transform.SetLocalPosition({0, 0, 1});
  const glm::vec3 world = child.transform.position();
  EXPECT_NEAR(world.x, 11.0f, 1e-5f) << "yaw 90 turns forward (+Z) to +X";
  EXPECT_NEAR(world.z, 0.0f, 1e-5f);
  // Detaching must rewrite the local pose, since the old local position (0, 0, 1) would otherwise
  // become the world position.
  child.transform.SetParent(nullptr);
  EXPECT_NEAR(glm::distance(child.transform.position(), world), 0.0f, 1e-5f);
  EXPECT_EQ(child.parent(), nullptr);
}

}  // namespace
}  // namespace trailhead::testing
