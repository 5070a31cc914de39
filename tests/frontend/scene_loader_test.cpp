#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "frontend/scene_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace trailhead::frontend {
namespace {
using engine::GameObject;

// A menu scene with a loading panel (inactive until shown) and a target scene whose
// preparation takes as long as the test says.
class SceneLoaderTest : public ::testing::Test {
 protected:
  SceneLoaderTest() {
    engine.RegisterScene("Menu", {[this](engine::Scene&) { BuildMenu(); }, {}});
    // A scene with nothing to prepare is ready at once, so only the loader's rules hold it;
    // "SlowGamePlay" prepares on a worker until the test lets it finish.
    engine.RegisterScene("GamePlay", {[](engine::Scene&) { GameObject::Create("Level"); }, {}});
    engine.RegisterScene("SlowGamePlay", {[](engine::Scene&) { GameObject::Create("Level"); },
                                          [this](const std::function<void(float)>&) {
                                            while (!ready) std::this_thread::yield();
                                          }});
    engine.LoadSceneNow("Menu");
  }
  ~SceneLoaderTest() override { ready = true; }

  void BuildMenu() {
    GameObject& panel = GameObject::Create("LoadingPanel");
    panel.SetActive(false);
    loader = &panel.AddComponent<SceneLoader>();
    loader->executeInStart = true;
    loader->autoLoadNextSceneOnComplete = true;
    loader->sceneName_s = "GamePlay";
    bar = &GameObject::Create("Bar", &panel).AddComponent<ui::Image>();
    text = &GameObject::Create("Value", &panel).AddComponent<ui::Text>();
    loader->loadingBar_I = bar;
    loader->loadingValue_T = text;
  }
  void Show() { loader->gameObject().SetActive(true); }
  bool Switched() const { return GameObject::Find("Level") != nullptr; }
  // Steps 1/60 s frames until the switch, at most `frames`; returns the frames stepped.
  int StepUntilSwitched(int frames) {
    for (int i = 1; i <= frames; ++i) {
      engine.Frame(1.0 / 60.0);
      if (Switched()) return i;
    }
    return -1;
  }
  // Frames with real time between them, for a load whose worker must get to run.
  bool StepUntilSwitchedWithin(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      engine.Frame(1.0 / 60.0);
      if (Switched()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  std::atomic<bool> ready{true};
  engine::Engine engine;
  SceneLoader* loader = nullptr;
  ui::Image* bar = nullptr;
  ui::Text* text = nullptr;
};

TEST_F(SceneLoaderTest, FastSceneWaitsForTheMinimumDisplayTime) {
  Show();
  const int frames = StepUntilSwitched(600);
  // The clock counts from the first frame's update; 5 s is reached in frame 300.
  EXPECT_EQ(frames, 300);
}

TEST_F(SceneLoaderTest, BarAndPercentFollowTheClockAndTheTextKeepsItsLastValue) {
  ready = false;
  loader->sceneName_s = "SlowGamePlay";
  Show();
  for (int i = 0; i < 135; ++i) engine.Frame(1.0 / 60.0);
  EXPECT_EQ(text->text, "LOADING...     44%");  // 2.233 s of 5, wait started a frame late
  EXPECT_NEAR(bar->fillAmount, 0.447f, 0.01f);
  for (int i = 0; i < 400; ++i) engine.Frame(1.0 / 60.0);
  EXPECT_FALSE(Switched()) << "the load is not ready yet";
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
  EXPECT_EQ(text->text, "LOADING...     99%");
  ready = true;
  EXPECT_TRUE(StepUntilSwitchedWithin(std::chrono::seconds(20)));
}

TEST_F(SceneLoaderTest, WithoutAutoContinueItWaitsForTheTap) {
  loader->autoLoadNextSceneOnComplete = false;
  Show();
  EXPECT_EQ(StepUntilSwitched(600), -1);
  loader->TapToContinue();
  EXPECT_EQ(StepUntilSwitched(2), 1);
}

TEST_F(SceneLoaderTest, LoweringTheWaitTakesEffectNextFrame) {
  Show();
  for (int i = 0; i < 180; ++i) engine.Frame(1.0 / 60.0);  // about 3 s
  ASSERT_FALSE(Switched());
  loader->waitTimeToLoad = 1.0f;
  EXPECT_EQ(StepUntilSwitched(5), 1);
}

// No minimum time means the wait is over at once: a full bar and a full percentage, never a
// division by zero, whether the wait starts at 0 or is lowered to 0 while the screen is up.
TEST_F(SceneLoaderTest, NoMinimumTimeShowsAFullBar) {
  struct Case {
    const char* name;
    int framesBefore;  // frames at the authored 5 s before the wait drops to 0
    double dt;
    const char* text;  // nothing: whatever it last showed
  };
  const Case cases[] = {{"from the start", 0, 1.0 / 60.0, ""},
                        {"from the start, clock standing still", 0, 0.0, "LOADING...     100%"},
                        {"lowered after 3 s", 180, 1.0 / 60.0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.LoadSceneNow("Menu");
    loader->autoLoadNextSceneOnComplete = false;
    if (c.framesBefore == 0) loader->waitTimeToLoad = 0.0f;
    Show();
    for (int i = 0; i < c.framesBefore; ++i) engine.Frame(1.0 / 60.0);
    loader->waitTimeToLoad = 0.0f;
    for (int i = 0; i < 3; ++i) {
      engine.Frame(c.dt);
      EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f) << "frame " << i;
    }
    if (c.text != nullptr) {
      EXPECT_EQ(text->text, c.text);
    }
    EXPECT_FALSE(Switched()) << "still waiting for the tap";
    loader->TapToContinue();
    EXPECT_GT(StepUntilSwitched(5), 0);
  }
}

TEST_F(SceneLoaderTest, UnknownSceneLeavesThePanelUpAndReportsNothingOfItsOwn) {
  loader->sceneName_s = "Nowhere";
  engine::LogCapture capture;
  Show();
  EXPECT_EQ(StepUntilSwitched(400), -1);
  EXPECT_TRUE(loader->gameObject().activeSelf());
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Nowhere"), 1) << "only the engine's line";
}

TEST_F(SceneLoaderTest, NameSetAfterShowingButBeforeTheFirstFrameIsTheOneLoaded) {
  engine.RegisterScene("Other", {[](engine::Scene&) { GameObject::Create("Elsewhere"); }, {}});
  Show();
  loader->sceneName_s = "Other";
  for (int i = 0; i < 400 && GameObject::Find("Elsewhere") == nullptr; ++i)
    engine.Frame(1.0 / 60.0);
  EXPECT_NE(GameObject::Find("Elsewhere"), nullptr);
}

TEST_F(SceneLoaderTest, AdditiveLoadHidesThePanelAndKeepsTheScene) {
  loader->executeInStart = false;
  Show();
  loader->LoadScene("GamePlay", engine::LoadSceneMode::Additive);
  EXPECT_GT(StepUntilSwitched(600), 0);
  engine.Frame(1.0 / 60.0);
  EXPECT_FALSE(loader->gameObject().activeSelf());
  EXPECT_EQ(text->text.rfind("LOADING Assets...     ", 0), 0u);
}

}  // namespace
}  // namespace trailhead::frontend
