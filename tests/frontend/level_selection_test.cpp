/*
 * Checks a panel of level buttons: the label, image and clickability that follow from the current
 * mode's unlocked count, the pop-in animation, and the panels that a choice or Back leads to. The
 * fixture wires five buttons into the component while the panel is hidden. Showing the panel makes
 * the component read the preferences, so tests store the mode and its count first and then call
 * Reopen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/level_selection.h"
#include "platform/engine/transform.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/frontend/selection_fixture.h"

namespace trailhead::testing {
namespace {
using frontend::LevelSelection;
using store::PlayerPrefs;

constexpr int ButtonCount = 5;

// Five level buttons as the menu builds them: an image on the button, the state label as
// its first child and a level number after it.
class LevelSelectionTest : public SelectionTest {
 protected:
  LevelSelectionTest() {
    panel = &Hidden("LevelSelectionPanel");
    selection = &panel->AddComponent<LevelSelection>();
    // Three separate textures, so that comparing sprites tells the states apart although none has
    // any content set.
    selection->playable = std::make_shared<render::UiTexture>();
    selection->completed = std::make_shared<render::UiTexture>();
    selection->locked = std::make_shared<render::UiTexture>();
    for (int i = 0; i < ButtonCount; ++i) {
      engine::GameObject& object =
          engine::GameObject::Create("LevelButton" + std::to_string(i), panel);
      object.AddComponent<ui::Image>();
      selection->levelButtons.emplace_back(&object.AddComponent<ui::Button>());
      // The label has to be created before the number: LabelAt reads child 0 and would otherwise
      // return "n".
      engine::GameObject::Create("Label", &object).AddComponent<ui::Text>();
      engine::GameObject::Create("Number", &object).AddComponent<ui::Text>().text = "n";
    }
    selection->vehicleSelectionPanel = &Hidden("VehicleSelectionPanel");
    selection->loadingPanel = &Hidden("LoadingPanel");
  }

  ui::Button& ButtonAt(int i) const { return *selection->levelButtons[static_cast<size_t>(i)]; }
  std::string LabelAt(int i) const {
    return ButtonAt(i).transform().GetChild(0)->gameObject().GetComponent<ui::Text>()->text;
  }
  const LevelSelection::Sprite& SpriteAt(int i) const {
    return ButtonAt(i).gameObject().GetComponent<ui::Image>()->sprite;
  }
  float ScaleAt(int i) const { return ButtonAt(i).transform().localScale().x; }
  // Becoming active is what rereads the progress and restarts the pop-in, so a panel that is
  // already shown has to be hidden first.
  void Reopen() {
    panel->SetActive(false);
    panel->SetActive(true);
  }

  engine::GameObject* panel = nullptr;
  LevelSelection* selection = nullptr;
};

TEST_F(LevelSelectionTest, ButtonsShowTheModesProgress) {
  struct Case {
    int unlocked;
    const char* states;  // per button: C completed, P playable, L locked
  };
  // With n unlocked, the buttons below n are completed, button n is playable and the rest are
  // locked: 3 gives C for buttons 0 to 2, P for 3 and L for 4. At 5 no button is left to be
  // playable, and 12 reads the same as 5.
  const Case cases[] = {{0, "PLLLL"}, {3, "CCCPL"}, {5, "CCCCC"}, {12, "CCCCC"}};
  progress::PlayerPrefsHandler::CurrentMode(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unlocked);
    PlayerPrefs::SetInt("Mode2LevelsUnlocked", c.unlocked);
    Reopen();
    for (int i = 0; i < ButtonCount; ++i) {
      SCOPED_TRACE(i);
      switch (c.states[i]) {
        case 'C':
          EXPECT_EQ(LabelAt(i), "COMPLETED");
          EXPECT_EQ(SpriteAt(i), selection->completed);
          break;
        case 'P':
          EXPECT_EQ(LabelAt(i), "PLAYABLE");
          EXPECT_EQ(SpriteAt(i), selection->playable);
          break;
        default:
          EXPECT_EQ(LabelAt(i), "LOCKED");
          EXPECT_EQ(SpriteAt(i), selection->locked);
      }
      EXPECT_EQ(ButtonAt(i).interactable, c.states[i] != 'L');
    }
  }
}

TEST_F(LevelSelectionTest, ReopeningShowsTheNewModeAndOnlyItsLevels) {
  // One count for each mode: mode 0 uses all five buttons, while mode 1 has three levels, so
  // buttons 3 and 4 are hidden for it.
  selection->levelCounts = {5, 3, 4};
  PlayerPrefs::SetInt("Mode0LevelsUnlocked", 4);
  PlayerPrefs::SetInt("Mode1LevelsUnlocked", 1);
  progress::PlayerPrefsHandler::CurrentMode(0);
  Reopen();
  EXPECT_EQ(LabelAt(3), "COMPLETED");
  EXPECT_TRUE(ButtonAt(4).gameObject().activeSelf());

  progress::PlayerPrefsHandler::CurrentMode(1);
  Reopen();
  EXPECT_EQ(LabelAt(0), "COMPLETED");
  EXPECT_EQ(LabelAt(1), "PLAYABLE");
  EXPECT_EQ(LabelAt(2), "LOCKED");
  EXPECT_FALSE(ButtonAt(3).gameObject().activeSelf());
  EXPECT_FALSE(ButtonAt(4).gameObject().activeSelf());
}

// One step per frame at 60 frames a second, as each pause (0.01 s) is shorter than a frame.
TEST_F(LevelSelectionTest, ButtonsPopInOverNineteenStepsAndRestartWhenReopened) {
  // The scale climbs from 0 to 1.2 in tenths, falls to 0.8 and returns to 1: 13 + 4 + 2 = 19
  // values.
  const std::vector<float> expected = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f,
                                       1.0f, 1.1f, 1.2f, 1.1f, 1.0f, 0.9f, 0.8f, 0.9f, 1.0f};
  panel->SetActive(true);
  std::vector<float> seen;
  for (size_t step = 0; step < expected.size() + 3; ++step) {
    for (int i = 1; i < ButtonCount; ++i) ASSERT_FLOAT_EQ(ScaleAt(i), ScaleAt(0));
    // Sampled before the frame runs, so the first sample is the 0 set on opening. The three
    // samples past the end show whether the scale stays put.
    seen.push_back(ScaleAt(0));
    Frames(1);
  }
  ASSERT_EQ(seen.size(), expected.size() + 3);
  for (size_t step = 0; step < expected.size(); ++step)
    EXPECT_NEAR(seen[step], expected[step], 1e-5f) << "step " << step;
  EXPECT_FLOAT_EQ(seen.back(), 1.0f) << "settles at 1 and stays";
  EXPECT_EQ(seen[expected.size()], seen.back());

  Reopen();
  // Opening sets step 0 and each frame moves one step on, so six frames reach step 6, a scale of
  // 0.6.
  Frames(6);
  EXPECT_NEAR(ScaleAt(0), 0.6f, 1e-5f);
  Reopen();
  EXPECT_FLOAT_EQ(ScaleAt(0), 0.0f) << "hidden mid-way, reopened from nothing";
  // The 19 steps need 18 frames after opening, so 30 are enough to settle.
  Frames(30);
  for (int i = 0; i < ButtonCount; ++i) EXPECT_FLOAT_EQ(ScaleAt(i), 1.0f);
}

TEST_F(LevelSelectionTest, ChoosingALevelStoresItAndRaisesTheLoadingPanel) {
  panel->SetActive(true);
  selection->SelectLevel(2);
  EXPECT_TRUE(Shown(selection->loadingPanel));
  EXPECT_EQ(progress::PlayerPrefsHandler::CurrentLevel(), 2);

  selection->Back();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(Shown(selection->vehicleSelectionPanel));
}

}  // namespace
}  // namespace trailhead::testing
