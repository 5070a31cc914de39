/*
 * Builds the gameplay HUD without a running game and checks its object names, button wiring and
 * layout. The fixture passes in actions that append their names to `calls` and keeps the returned
 * `hud`, so objects found by name can be compared with the ones handed out. Tests that read
 * rectangles from the canvas nodes first show a screen, then run Frames() so the components
 * update, then lay the canvas out for one window size. The steering layout is a shared setting, so
 * it is reset after each test.
 */
#include "content/gameplay_hud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/ui/rect_transform.h"
#include "platform/vehicle/vehicle_settings.h"
#include "tests/ui/ui_fixture.h"

namespace trailhead::content {
namespace {

// Every object of the subtree with that name, inactive ones included.
void Collect(engine::GameObject& at, const std::string& name,
             std::vector<engine::GameObject*>& found) {
  // Keeps searching after a match, so a duplicated name shows up as a second entry. A parent is
  // added before its children.
  if (at.name == name) found.push_back(&at);
  for (const auto& child : at.children()) Collect(*child, name, found);
}

// Walks up the parents to the root. An object counts as below itself, and a null object is below
// nothing.
bool Below(const engine::GameObject* object, const engine::GameObject* ancestor) {
  for (; object != nullptr; object = object->parent()) {
    if (object == ancestor) return true;
  }
  return false;
}

class GameplayHudTest : public testing::UiTest {
 protected:
  GameplayHudTest() {
    GameplayHudActions actions;
    // Each returned lambda copies the fixture pointer and the name pointer. The names are string
    // literals, so they outlive the call, but the actions must not run after the fixture is gone.
    const auto record = [this](const char* name) {
      return [this, name] { calls.push_back(name); };
    };
    actions.start = record("start");
    actions.pause = record("pause");
    actions.resume = record("resume");
    actions.home = record("home");
    actions.restart = record("restart");
    actions.next = record("next");
    actions.resetCar = record("resetCar");
    actions.resetJeep = record("resetJeep");
    actions.tripleReward = record("tripleReward");
    actions.skipLevel = record("skipLevel");
    hud = BuildGameplayHud(actions);
  }
  // The layout loops leave the controller type at 3 or 2, which would otherwise carry over into
  // the next test.
  ~GameplayHudTest() override { vehicle::VehicleSettings::Reset(); }

  std::vector<engine::GameObject*> Named(const std::string& name) {
    std::vector<engine::GameObject*> found;
    Collect(hud.canvas->gameObject(), name, found);
    return found;
  }

  GameplayHud hud;
  // Names of the actions run, in order. The click test clears it before each click.
  std::vector<std::string> calls;
};

TEST_F(GameplayHudTest, EveryNamedObjectIsTheOneHandedOutAndStartsHidden) {
  struct Expected {
    const char* name;
    const engine::GameObject* handedOut;
    bool activeSelf;
  };
  // `activeSelf` is the object's own flag, not whether it can be seen. StartButton is true
  // although its panel is hidden, so showing the panel is enough to reveal it. The false entries
  // inside panels, such as CompleteOffers and ParkingFillBar, need switching on separately.
  const Expected table[] = {
      {"GameplayPanel", hud.gameplayPanel.get(), false},
      {"ObjectivePanel", hud.objectivePanel.get(), false},
      {"PausePanel", hud.pausePanel.get(), false},
      {"MissionCompletePanel", hud.missionCompletePanel.get(), false},
      {"MissionFailPanel", hud.missionFailPanel.get(), false},
      {"LoadingPanel", hud.loadingPanel.get(), false},
      {"BlackScreen", hud.blackScreen.get(), false},
      {"StartButton", &hud.startButton->gameObject(), true},
      {"PauseButton", &hud.pauseButton->gameObject(), true},
      {"ResetCarButton", &hud.resetCarButton->gameObject(), true},
      {"ResetJeepButton", &hud.resetJeepButton->gameObject(), true},
      {"ResumeButton", &hud.resumeButton->gameObject(), true},
      {"PauseHomeButton", &hud.pauseHomeButton->gameObject(), true},
      {"PauseRestartButton", &hud.pauseRestartButton->gameObject(), true},
      {"NextButton", &hud.nextButton->gameObject(), true},
      {"CompleteHomeButton", &hud.completeHomeButton->gameObject(), true},
      {"CompleteRestartButton", &hud.completeRestartButton->gameObject(), true},
      {"CompleteOffers", hud.completeOffers.get(), false},
      {"TripleRewardButton", &hud.tripleRewardButton->gameObject(), true},
      {"CompleteSkipLevelButton", &hud.completeSkipLevelButton->gameObject(), false},
      {"FailRestartButton", &hud.failRestartButton->gameObject(), true},
      {"FailHomeButton", &hud.failHomeButton->gameObject(), true},
      {"SkipLevelButton", &hud.skipLevelButton->gameObject(), false},
      {"TimerText", &hud.timerText->gameObject(), true},
      {"WriteText", &hud.writeText->gameObject(), true},
      {"FailText", &hud.failText->gameObject(), false},
      {"FailReasonText", &hud.failReasonText->gameObject(), true},
      {"CoinsTextGameover", &hud.coinsTextGameover->gameObject(), true},
      {"LevelCompleteRewardText", &hud.levelCompleteRewardText->gameObject(), true},
      {"CoinsTextGameComplete", &hud.coinsTextGameComplete->gameObject(), true},
      {"LoadingValueText", &hud.loadingValueText->gameObject(), true},
      {"ParkingFillBar", &hud.parkingFillBar->gameObject(), false},
      {"LoadingBar", &hud.loadingBar->gameObject(), true},
      {"MiniMap", &hud.miniMap->gameObject(), true},
  };
  for (const Expected& expected : table) {
    SCOPED_TRACE(expected.name);
    const std::vector<engine::GameObject*> found = Named(expected.name);
    // One of each, or finding by name would pick whichever comes first.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], expected.handedOut);
    EXPECT_EQ(found[0]->activeSelf(), expected.activeSelf);
  }
  // The screens are what the player sees of them, so each one carries its own widgets.
  EXPECT_TRUE(Below(&hud.timerText->gameObject(), hud.gameplayPanel.get()));
  EXPECT_TRUE(Below(&hud.writeText->gameObject(), hud.objectivePanel.get()));
  EXPECT_FALSE(Below(&hud.failText->gameObject(), hud.gameplayPanel.get()))
      << "the fail message shows while the driving screen is hidden";
  // The mini map writes its distance into the same label that the HUD hands out, so there must not
  // be two of them.
  EXPECT_EQ(hud.miniMap->distanceText.get(), hud.distanceText.get());
  // There is no jeep when the HUD is built, so the controls must start without a target.
  EXPECT_FALSE(hud.touchControls->target);
}

TEST_F(GameplayHudTest, EachButtonCallsItsOwnActionOnEveryScreenShape) {
  struct Case {
    engine::GameObject* screen;
    engine::GameObject* offer;  // a button the game enables later, or nullptr
    const char* button;
    const char* action;
  };
  // The end cards are clicked with the offer shown in some rows and hidden in others, since the
  // offer moves the buttons. Three buttons share "restart" and three share "home", one each on the
  // pause, complete and fail screens, so the button name and the action are listed separately.
  const Case table[] = {
      {hud.objectivePanel.get(), nullptr, "StartButton", "start"},
      {hud.gameplayPanel.get(), nullptr, "PauseButton", "pause"},
      {hud.gameplayPanel.get(), nullptr, "ResetCarButton", "resetCar"},
      {hud.gameplayPanel.get(), nullptr, "ResetJeepButton", "resetJeep"},
      {hud.pausePanel.get(), nullptr, "ResumeButton", "resume"},
      {hud.pausePanel.get(), nullptr, "PauseRestartButton", "restart"},
      {hud.pausePanel.get(), nullptr, "PauseHomeButton", "home"},
      {hud.missionCompletePanel.get(), hud.completeOffers.get(), "NextButton", "next"},
      {hud.missionCompletePanel.get(), nullptr, "CompleteRestartButton", "restart"},
      {hud.missionCompletePanel.get(), nullptr, "CompleteHomeButton", "home"},
      {hud.missionCompletePanel.get(), hud.completeOffers.get(), "TripleRewardButton",
       "tripleReward"},
      {hud.missionFailPanel.get(), &hud.skipLevelButton->gameObject(), "FailRestartButton",
       "restart"},
      {hud.missionFailPanel.get(), nullptr, "FailHomeButton", "home"},
      {hud.missionFailPanel.get(), &hud.skipLevelButton->gameObject(), "SkipLevelButton",
       "skipLevel"},
  };
  // A wide phone, the reference shape, and a tablet: the canvas grows along different sides.
  for (const glm::ivec2 window :
       {glm::ivec2(2400, 1080), glm::ivec2(1920, 1080), glm::ivec2(1024, 768)}) {
    SetWindow(window.x, window.y);
    for (const Case& c : table) {
      SCOPED_TRACE(std::string(c.button) + " at " + std::to_string(window.x) + "x" +
                   std::to_string(window.y));
      // Only the screen under test is shown, because another active panel could lie over the
      // button and take the click.
      c.screen->SetActive(true);
      if (c.offer != nullptr) c.offer->SetActive(true);
      calls.clear();
      EXPECT_TRUE(ui::ClickByName(c.button)) << "something covers it";
      // Comparing the whole list after the clear proves that one click ran exactly one action, and
      // the right one.
      EXPECT_EQ(calls, std::vector<std::string>{c.action});
      // Both are hidden again so that the next row starts from the built state, with the offer
      // off.
      if (c.offer != nullptr) c.offer->SetActive(false);
      c.screen->SetActive(false);
    }
  }
}

// Without a video to offer, an end card closes up instead of showing an empty band; with it,
// the offer sits between the balance and the buttons.
TEST_F(GameplayHudTest, EndCardsCloseUpAroundAHiddenOffer) {
  struct Case {
    engine::GameObject* screen;
    engine::GameObject* offer;
    const char* lastRow;
    const char* button;
  };
  const Case table[] = {
      {hud.missionCompletePanel.get(), hud.completeOffers.get(), "BalanceRow", "NextButton"},
      {hud.missionFailPanel.get(), &hud.skipLevelButton->gameObject(), "BalanceRow",
       "FailRestartButton"},
  };
  const glm::ivec2 window(1920, 1080);
  // Reads the result of the latest Layout() call, so it must be called after one. An object
  // without a node yields a default rectangle instead of a failure.
  const auto pixels = [&](const engine::GameObject* object) {
    for (const ui::UiNode& node : hud.canvas->nodes()) {
      if (node.object == object) return node.pixels;
    }
    return ui::Rect{};
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.button);
    c.screen->SetActive(true);
    engine::GameObject* card = c.offer->parent();
    engine::GameObject* row = nullptr;
    engine::GameObject* button = nullptr;
    // Looks only among the card's own children, because both end cards have a row named BalanceRow
    // and a search of the whole canvas would find more than one.
    for (const auto& child : card->children()) {
      if (child->name == c.lastRow) row = child.get();
      if (child->name == c.button) button = child.get();
    }
    ASSERT_NE(row, nullptr);
    ASSERT_NE(button, nullptr);
    // Index 0 is the card height with the offer hidden, index 1 with it shown.
    float heights[2] = {};
    for (const bool offered : {false, true}) {
      c.offer->SetActive(offered);
      // Components update before the layout is measured, so the rectangles belong to the offer
      // state just set.
      Frames();
      hud.canvas->Layout(window);
      const ui::Rect cardRect = pixels(card);
      // Distance from the bottom of the row to the top of the button, with y growing downwards. A
      // row at 400 with height 60 and a button at 500 leave 40, which passes both limits for a
      // hidden offer. With the offer shown there is no upper limit, since the offer fills the
      // space.
      const float gap = pixels(button).y - (pixels(row).y + pixels(row).height);
      heights[offered ? 1 : 0] = cardRect.height;
      EXPECT_GT(gap, 20.0f) << "offered " << offered;
      if (offered) {
        EXPECT_GT(pixels(c.offer).y, pixels(row).y + pixels(row).height);
        EXPECT_LT(pixels(c.offer).y + pixels(c.offer).height, pixels(button).y);
      } else {
        EXPECT_LT(gap, 120.0f) << "no empty band";
      }
    }
    // The gap alone could shrink while the card kept its size; this checks that the card itself
    // gets shorter without the offer.
    EXPECT_LT(heights[0], heights[1]);
    c.offer->SetActive(false);
    c.screen->SetActive(false);
  }
}

TEST_F(GameplayHudTest, DrivingScreenLeavesTheTouchControlsClearAndStaysOnScreen) {
  hud.gameplayPanel->SetActive(true);
  // The bar starts hidden and would be left out of the check, yet the game can show it while
  // driving.
  hud.parkingFillBar->gameObject().SetActive(true);
  const engine::GameObject* controls = &hud.touchControls->gameObject();
  for (const glm::ivec2 window :
       {glm::ivec2(1280, 720), glm::ivec2(2400, 1080), glm::ivec2(1024, 768)}) {
    SetWindow(window.x, window.y);
    for (int type = 0; type < 4; ++type) {
      SCOPED_TRACE("controller " + std::to_string(type) + " at " + std::to_string(window.x) + "x" +
                   std::to_string(window.y));
      vehicle::VehicleSettings::Shared().mobileControllerType = type;
      Frames();  // the controls show the chosen layout in their update
      // Layout follows Frames() because the update decides which controls are active for this
      // type.
      hud.canvas->Layout(window);
      std::vector<const ui::UiNode*> controlNodes;
      std::vector<const ui::UiNode*> hudNodes;
      for (const ui::UiNode& node : hud.canvas->nodes()) {
        // Nodes without a graphic draw nothing. Containers may span the whole screen, so counting
        // them would report overlaps that nobody sees.
        if (node.graphicCount == 0 || !Below(node.object, hud.gameplayPanel.get())) continue;
        (Below(node.object, controls) ? controlNodes : hudNodes).push_back(&node);
      }
      // With either list empty the loops below would pass without comparing anything.
      ASSERT_FALSE(controlNodes.empty());
      ASSERT_FALSE(hudNodes.empty());
      const glm::vec2 screen(window);
      constexpr float Slack = 0.5f;  // the layout's rounding
      for (const ui::UiNode* item : hudNodes) {
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(item->pixels.min(), glm::vec2(-Slack))) &&
                    glm::all(glm::lessThanEqual(item->pixels.max(), screen + Slack)))
            << item->object->name << " runs off the screen";
        // Compares every HUD item with every control. Overlaps within one group are not checked,
        // since parts of one widget may lie on top of each other.
        for (const ui::UiNode* control : controlNodes) {
          EXPECT_TRUE(ui::Intersect(item->pixels, control->pixels).empty())
              << item->object->name << " overlaps " << control->object->name;
        }
      }
    }
  }
}

// Cut-outs and rounded corners: every control and label of the driving screen keeps out of
// the safe-area insets, with each steering layout, on a 16:9 screen with a notch reported by
// the device, a 20:9 phone with the default for wide screens, and a 4:3 tablet.
TEST_F(GameplayHudTest, DrivingScreenKeepsClearOfTheSafeAreaInsets) {
  struct Case {
    glm::ivec2 window;
    ui::SafeAreaInsets device;
    float minSide;  // the inset expected at the left and right at least, pixels
  };
  // Empty device insets stand for a device that reports none. The 2400x1080 row still expects at
  // least 100 pixels at each side, which has to come from the default for wide windows.
  const Case table[] = {
      {{1280, 720}, {}, 0.0f},
      {{1280, 720}, {44.0f, 0.0f, 44.0f, 20.0f}, 44.0f},
      {{2400, 1080}, {}, 100.0f},  // the default leaves room for a cut-out
      {{1600, 1200}, {40.0f, 40.0f, 40.0f, 40.0f}, 40.0f},
  };
  hud.gameplayPanel->SetActive(true);
  hud.parkingFillBar->gameObject().SetActive(true);
  // The badge is switched on like the parking bar, so that optional widgets are measured too.
  hud.gauges->cargoBadge->SetActive(true);
  for (const Case& c : table) {
    // Set before the frames and the layout run, so that this row's insets are the ones applied.
    hud.safeArea->settings.device = c.device;
    SetWindow(c.window.x, c.window.y);
    // Asks for the same window size that Layout() gets below, so the expected insets match those
    // the layout should use.
    const ui::SafeAreaInsets insets = hud.safeArea->settings.InsetsFor(c.window);
    // Taking the smaller side means that both left and right must reach the minimum.
    EXPECT_GE(std::min(insets.left, insets.right), c.minSide);
    for (int type = 0; type < 3; ++type) {
      SCOPED_TRACE("controller " + std::to_string(type) + " at " + std::to_string(c.window.x) +
                   "x" + std::to_string(c.window.y));
      vehicle::VehicleSettings::Shared().mobileControllerType = type;
      Frames();
      hud.canvas->Layout(c.window);
      int checked = 0;
      constexpr float Slack = 0.5f;
      for (const ui::UiNode& node : hud.canvas->nodes()) {
        // Unlike the overlap test, this keeps the touch controls and the other widgets together,
        // since all of them must stay inside the insets.
        if (node.graphicCount == 0 || !Below(node.object, hud.gameplayPanel.get())) continue;
        ++checked;
        // With insets of 44 at both sides of a window 1280 wide, a widget must lie between 43.5
        // and 1236.5, half a pixel of rounding included.
        EXPECT_GE(node.pixels.x, insets.left - Slack) << node.object->name;
        EXPECT_GE(node.pixels.y, insets.top - Slack) << node.object->name;
        EXPECT_LE(node.pixels.x + node.pixels.width, c.window.x - insets.right + Slack)
            << node.object->name;
        EXPECT_LE(node.pixels.y + node.pixels.height, c.window.y - insets.bottom + Slack)
            << node.object->name;
      }
      // Guards against a pass in which the panel was hidden or nearly empty and the loop measured
      // little.
      EXPECT_GT(checked, 20);
    }
  }
}

TEST_F(GameplayHudTest, ParkingBarTrackCoversWhatTheFillLeaves) {
  hud.gameplayPanel->SetActive(true);
  engine::GameObject& bar = hud.parkingFillBar->gameObject();
  // Game code finds the bar by name and fills its first image.
  EXPECT_EQ(bar.GetComponent<ui::Image>(), hud.parkingFillBar.get());
  EXPECT_EQ(hud.parkingFillBar->fillMethod, ui::FillMethod::Horizontal);
  bar.SetActive(true);
  hud.parkingFillBar->fillAmount = 0.25f;
  // The track is not set together with the fill. It follows during the update, so a frame has to
  // run before it is read.
  Frames();
  const std::vector<engine::GameObject*> track = Named("Track");
  ASSERT_EQ(track.size(), 1u);
  // Fill and track add up to 1: a fill of 0.25 leaves 0.75 for the track.
  EXPECT_FLOAT_EQ(track[0]->GetComponent<ui::Image>()->fillAmount, 0.75f);
}

TEST_F(GameplayHudTest, LabelsFitTheLongestTextTheyAreGiven) {
  struct Case {
    engine::GameObject* screen;
    ui::Text* label;
    std::string text;
  };
  // The fail message serves as its own screen because it sits outside the driving panel and starts
  // hidden.
  const Case table[] = {
      {hud.objectivePanel.get(), hud.writeText.get(),
       "Carry the three supply crates over the old rope bridge, past the waterfall, and park "
       "the jeep at the ranger's hut."},
      {hud.gameplayPanel.get(), hud.timerText.get(), "10 : 00"},
      {hud.missionCompletePanel.get(), hud.coinsTextGameComplete.get(), "99999999"},
      {hud.missionFailPanel.get(), hud.failReasonText.get(), "Level Failed"},
      {&hud.failText->gameObject(), hud.failText.get(), "Your Jeep Fell Down!"},
      {hud.loadingPanel.get(), hud.loadingValueText.get(), "LOADING...     100%"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.text);
    c.screen->SetActive(true);
    // Showing the screen is not enough for a label whose own flag is off.
    c.label->gameObject().SetActive(true);
    c.label->text = c.text;
    // The canvas is laid out first, because the label's box has its size only after that. The text
    // is then laid out against this box.
    hud.canvas->Layout({1920, 1080});
    const glm::vec2 box = c.label->gameObject().GetComponent<ui::RectTransform>()->rect().size();
    const ui::TextBlock& block = c.label->Layout(ui.fonts(), box);
    // The text must fit both ways: a long line that wraps can satisfy the width and still run out
    // of height.
    EXPECT_LE(block.width, box.x);
    EXPECT_LE(block.height, box.y);
    // Shrinking to fit must leave it readable.
    EXPECT_GE(block.fontSize, 30.0f);
    c.screen->SetActive(false);
  }
}

TEST_F(GameplayHudTest, LoadingPanelLoadsByItselfOnceShown) {
  ASSERT_TRUE(hud.sceneLoader);
  // The loader sits on the panel itself, which is built hidden. Together with executeInStart this
  // ties the start of loading to showing the panel.
  EXPECT_EQ(&hud.sceneLoader->gameObject(), hud.loadingPanel.get());
  EXPECT_TRUE(hud.sceneLoader->executeInStart);
  EXPECT_TRUE(hud.sceneLoader->autoLoadNextSceneOnComplete);
  EXPECT_FLOAT_EQ(hud.sceneLoader->waitTimeToLoad, 5.0f);
  // The loader must drive the same bar and label that the HUD hands out, or the visible progress
  // would stand still.
  EXPECT_EQ(hud.sceneLoader->loadingBar_I.get(), hud.loadingBar.get());
  EXPECT_EQ(hud.sceneLoader->loadingValue_T.get(), hud.loadingValueText.get());
  EXPECT_EQ(hud.loadingBar->fillMethod, ui::FillMethod::Horizontal);
}

}  // namespace
}  // namespace trailhead::content
