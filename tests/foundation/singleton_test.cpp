/*
 * Checks which copy of a singleton component stays registered when scenes load, duplicates wake or
 * the registered one is destroyed. MakeSolo builds a named object whose component wakes with its
 * keep flag already set. The tests read the bare registration, Solo::instance, apart from
 * Solo::Instance(), which may search for a survivor, and run a frame wherever a destroy or a scene
 * load has to land.
 */
#include <gtest/gtest.h>

#include "foundation/singleton.h"
#include "tests/foundation/foundation_fixture.h"

namespace trailhead::testing {
namespace {
using engine::GameObject;

struct Solo : foundation::Singleton<Solo> {};

class SingletonTest : public StoreEngineTest {
 protected:
  Solo& MakeSolo(const char* name, bool keep) {
    // Authored before wake-up, as a scene builder would.
    GameObject& object = GameObject::Create(name);
    object.SetActive(false);
    Solo& solo = object.AddComponent<Solo>();
    solo.dontDestroyOnLoad = keep;
    object.SetActive(true);
    return solo;
  }
};

TEST_F(SingletonTest, KeptInstanceSurvivesLoadsAndTheNewSceneCopyIsRemoved) {
  Solo& first = MakeSolo("First", true);
  EXPECT_EQ(Solo::Instance(), &first);
  // The new scene's copy wakes while the kept first one is already registered, so the copy is the
  // one that goes.
  engine.RegisterScene(
      "WithCopy", {[](engine::Scene&) { GameObject::Create("Copy").AddComponent<Solo>(); }, {}});
  engine.LoadScene("WithCopy");
  Frames(1);
  GameObject* copy = GameObject::Find("Copy");
  ASSERT_NE(copy, nullptr) << "only the component goes, not its object";
  EXPECT_EQ(copy->GetComponent<Solo>(), nullptr);
  Frames(1);
  EXPECT_EQ(Solo::Instance(), &first);
  EXPECT_TRUE(Solo::instance);
}

TEST_F(SingletonTest, UnkeptInstanceEndsWithItsScene) {
  MakeSolo("First", false);
  engine.LoadScene("Other");
  Frames(1);
  EXPECT_EQ(Solo::Instance(), nullptr);
}

TEST_F(SingletonTest, DestroyedDuplicatesLeaveTheSurvivorRegisteredAgainstEveryLaterCopy) {
  Solo& first = MakeSolo("First", false);
  MakeSolo("Second", false);
  Frames(1);  // the duplicate's destroy lands
  // Reads the field and not Instance(): a duplicate's destruction must not clear the survivor's
  // registration.
  EXPECT_EQ(Solo::instance.get(), &first) << "no search needed to find the survivor";
  EXPECT_EQ(GameObject::Find("Second")->GetComponent<Solo>(), nullptr);

  // Without a read of Instance() in between, a third copy must still meet the registration.
  MakeSolo("Third", false);
  Frames(1);
  EXPECT_EQ(GameObject::Find("Third")->GetComponent<Solo>(), nullptr);
  EXPECT_EQ(Solo::Instance(), &first);
}

TEST_F(SingletonTest, DestroyingTheRegisteredInstanceLetsTheNextCopyRegister) {
  Solo& first = MakeSolo("First", false);
  engine.Destroy(first);
  Frames(1);
  EXPECT_FALSE(Solo::instance);
  // With the registration empty, the next copy registers as it wakes, before any frame has run.
  Solo& next = MakeSolo("Next", false);
  EXPECT_EQ(Solo::instance.get(), &next);
  Frames(1);
  EXPECT_EQ(Solo::Instance(), &next);
}

TEST_F(SingletonTest, KeptDuplicateObjectMovesToTheRootAndSurvivesWithoutItsComponent) {
  MakeSolo("First", true);
  GameObject& parent = GameObject::Create("Parent");
  GameObject& child = GameObject::Create("Child", &parent);
  child.SetActive(false);
  child.AddComponent<Solo>().dontDestroyOnLoad = true;
  child.SetActive(true);
  // Waking moves the child out of its parent although it is a duplicate, which is why it outlives
  // the load while "Parent" goes with the old scene.
  EXPECT_EQ(child.parent(), nullptr);
  engine.LoadScene("Other");
  Frames(1);
  EXPECT_NE(GameObject::Find("Child"), nullptr);
  EXPECT_EQ(GameObject::Find("Parent"), nullptr);
}

TEST_F(SingletonTest, InstanceIsEmptyWhenNoneExists) { EXPECT_EQ(Solo::Instance(), nullptr); }

}  // namespace
}  // namespace trailhead::testing
