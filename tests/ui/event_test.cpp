/*
 * Drives the UI's event system with simulated pointers and touches and checks which object reacts,
 * in what order and with which values. Clicks and drags go through the pointer simulation helpers,
 * while tests that need a half-finished gesture write the shared input state themselves and
 * advance it with Frames. Recorder notes the raw handler calls, and CountingButton the finished
 * clicks. Objects created in the middle of the canvas overlap, which some tests rely on and others
 * undo by moving them apart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_colors.h"
#include "platform/ui/ui_factory.h"
#include "tests/ui/ui_fixture.h"

namespace trailhead::testing {
namespace {

// Records every pointer event it gets, in order, with the drag deltas.
class Recorder : public engine::Component,
                 public ui::PointerDownHandler,
                 public ui::PointerUpHandler,
                 public ui::PointerClickHandler,
                 public ui::BeginDragHandler,
                 public ui::DragHandler,
                 public ui::EndDragHandler {
 public:
  std::vector<std::string> events;
  glm::vec2 dragTotal{0.0f};
  // Holds -1 until a drag begins, a value that no press inside the window has.
  glm::vec2 beginPress{-1.0f};

  void OnPointerDown(ui::PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(ui::PointerEventData&) override { events.push_back("up"); }
  void OnPointerClick(ui::PointerEventData&) override { events.push_back("click"); }
  void OnBeginDrag(ui::PointerEventData& data) override {
    events.push_back("begin");
    beginPress = data.pressPosition;
  }
  void OnDrag(ui::PointerEventData& data) override {
    events.push_back("drag");
    // The summed deltas should equal the whole way of the drag, whatever number of steps it took.
    dragTotal += data.delta;
  }
  void OnEndDrag(ui::PointerEventData&) override { events.push_back("end"); }
};

class Events : public UiTest {
 public:
  Events() : canvas(ui::UiFactory::CreateCanvas("Canvas")) {}

  // A button in the middle of the window that counts its clicks.
  ui::Button& CountingButton(const std::string& name, engine::GameObject& parent, int& clicks) {
    ui::Button& button = ui::UiFactory::CreateButton(name, parent, name);
    // Keeps a reference to the caller's counter, so the counter must live as long as the button
    // can still be clicked.
    button.onClick.AddListener([&clicks] { ++clicks; });
    return button;
  }

  ui::Canvas& canvas;
};

TEST_F(Events, ClickByNameRaisesOnClickOnce) {
  int clicks = 0;
  CountingButton("Play", canvas.gameObject(), clicks);
  EXPECT_TRUE(ui::ClickByName("Play"));
  EXPECT_EQ(clicks, 1);
  // An unknown name reports false and does not fail otherwise.
  EXPECT_FALSE(ui::ClickByName("NoSuchButton"));
}

// Puts something over or under a button in each case and clicks at the button's place; the click
// counts only if nothing that takes raycasts lies on top.
TEST_F(Events, TopmostRaycastTargetTakesTheClick) {
  struct Case {
    const char* name;
    std::function<void(engine::GameObject& below)> cover;  // on below's canvas
    bool belowClicked;
  };
  const Case cases[] = {
      {"panel on the same canvas blocks",
       [](engine::GameObject& below) { ui::UiFactory::CreatePanel("Cover", *below.parent()); },
       false},
      {"higher canvas blocks",
       [](engine::GameObject& below) {
         // Lowers the button's own canvas to -1, so that the cover on order 0 is above it by
         // sorting order and not merely by being created later.
         below.GetComponentInParent<ui::Canvas>()->sortingOrder = -1;
         ui::Canvas& top = ui::UiFactory::CreateCanvas("Top", 0);
         ui::UiFactory::CreatePanel("Cover", top.gameObject());
       },
       false},
      {"lower canvas does not block",
       [](engine::GameObject&) {
         ui::Canvas& low = ui::UiFactory::CreateCanvas("Low", -5);
         ui::UiFactory::CreatePanel("Cover", low.gameObject());
       },
       true},
      {"inactive panel does not block",
       [](engine::GameObject& below) {
         ui::UiFactory::CreatePanel("Cover", *below.parent()).gameObject().SetActive(false);
       },
       true},
      {"panel that is no raycast target does not block",
       [](engine::GameObject& below) {
         ui::UiFactory::CreatePanel("Cover", *below.parent()).raycastTarget = false;
       },
       true},
      {"group that lets the pointer through does not block",
       [](engine::GameObject& below) {
         auto& cover = ui::UiFactory::CreatePanel("Cover", *below.parent());
         cover.gameObject().AddComponent<ui::CanvasGroup>().blocksRaycasts = false;
       },
       true},
      {"label text over the button does not block",
       [](engine::GameObject& below) {
         ui::UiFactory::CreateText("Caption", *below.parent(), "Over the button");
       },
       true},
      {"invisible panel still blocks",
       [](engine::GameObject& below) {
         // Blocking depends on being a raycast target, not on being visible.
         ui::UiFactory::CreatePanel("Cover", *below.parent()).color.a = 0.0f;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own canvas, so that covers and changed sorting orders cannot leak into
    // the next one.
    ui::Canvas& own = ui::UiFactory::CreateCanvas("Own");
    int clicks = 0;
    ui::Button& below = CountingButton("Below", own.gameObject(), clicks);
    c.cover(below.gameObject());
    EXPECT_EQ(ui::ClickObject(below.gameObject()), c.belowClicked);
    EXPECT_EQ(clicks, c.belowClicked ? 1 : 0);
    // Destroys this case's canvas and any canvas its cover added, but spares the fixture's, which
    // `canvas` still refers to.
    for (ui::Canvas* root : ui::Canvas::RootCanvases(engine)) {
      if (root != &canvas) engine.DestroyImmediate(root->gameObject());
    }
    Frames();
  }
}

TEST_F(Events, LaterSiblingIsOnTop) {
  int first = 0;
  int second = 0;
  CountingButton("First", canvas.gameObject(), first);
  CountingButton("Second", canvas.gameObject(), second);
  // Both buttons sit in the same place. The click aims at First but lands on Second, so the helper
  // returns false while Second's counter goes up.
  EXPECT_FALSE(ui::ClickByName("First"));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(Events, ClickNeedsPressAndReleaseOnTheSameObject) {
  int leftClicks = 0;
  int rightClicks = 0;
  auto& left = CountingButton("Left", canvas.gameObject(), leftClicks);
  auto& right = CountingButton("Right", canvas.gameObject(), rightClicks);
  // Moved 800 units apart, so that a drag between them leaves the first button before it reaches
  // the second.
  RectOf(left.gameObject()).anchoredPosition = {-400, 0};
  RectOf(right.gameObject()).anchoredPosition = {400, 0};
  const glm::vec2 leftCenter = *ui::ScreenCenter(left.gameObject());
  const glm::vec2 rightCenter = *ui::ScreenCenter(right.gameObject());

  // Press on the left, release on the right: neither button got both halves, so neither clicks.
  ui::Drag(leftCenter, rightCenter, 4);
  EXPECT_EQ(leftClicks, 0);
  EXPECT_EQ(rightClicks, 0);
  // Neither the button nor its parent here handles drags, so moving 60 px cancels nothing as long
  // as the release is still on the button.
  ui::Drag(leftCenter, leftCenter + glm::vec2(60, 0), 3);  // wanders, but stays on it
  EXPECT_EQ(leftClicks, 1);
}

TEST_F(Events, NotInteractableButtonIsGreyAndDoesNotClick) {
  int clicks = 0;
  ui::Button& button = CountingButton("Buy", canvas.gameObject(), clicks);
  auto* background = button.gameObject().GetComponent<ui::Image>();
  button.interactable = false;
  // The helper returns true because the pointer did reach the button; being not interactable only
  // holds back onClick. The button also keeps blocking what is behind it.
  EXPECT_TRUE(ui::ClickObject(button.gameObject()));
  EXPECT_EQ(clicks, 0);

  const glm::vec4 drawn = background->drawColor();
  const glm::vec4 orange = ui::UiColors::PrimaryButton();
  EXPECT_LT(drawn.a, orange.a);
  // The gap between red and blue measures how colourful the orange is; grey has none, so the gap
  // must shrink to less than half.
  EXPECT_LT(drawn.r - drawn.b, 0.5f * (orange.r - orange.b)) << "not greyed";

  button.interactable = true;
  input::Input::state().pointer = {0, 0};  // away, so that it does not show the hover look
  Frames();
  EXPECT_EQ(background->drawColor(), orange);
  EXPECT_TRUE(ui::ClickObject(button.gameObject()));
  EXPECT_EQ(clicks, 1);

  // A canvas group above switches interaction off the same way.
  button.gameObject().parent()->AddComponent<ui::CanvasGroup>().interactable = false;
  // The button itself is interactable again here, so only the group above it can stop the click.
  EXPECT_TRUE(ui::ClickObject(button.gameObject()));
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(background->drawColor(), orange);
}

TEST_F(Events, PressedButtonShowsThePressedTint) {
  int clicks = 0;
  ui::Button& button = CountingButton("Go", canvas.gameObject(), clicks);
  input::InputState& state = input::Input::state();
  state.pointer = *ui::ScreenCenter(button.gameObject());
  // Stays held over several frames until the test clears it, which lets the pressed look be
  // checked between press and release.
  state.buttonHeld[0] = true;
  Frames();
  EXPECT_EQ(button.currentState(), ui::SelectionState::Pressed);
  EXPECT_EQ(button.targetGraphic->tint, button.colors.pressed);
  state.buttonHeld[0] = false;
  Frames();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button.currentState(), ui::SelectionState::Highlighted);  // the mouse is still over
}

// A recorder on a plain image sees the full sequence. The click still comes after a drag here
// because the object that was pressed is also the one that owns the drag and gets the release.
TEST_F(Events, DragSendsBeginDragEndInOrderWithDeltas) {
  auto& target = ui::UiFactory::CreateImage("Pad", canvas.gameObject(), {800, 400}, glm::vec4(1));
  auto& recorder = target.gameObject().AddComponent<Recorder>();
  // Eight steps of (50, -5) make eight drag events that add up to (400, -40). The first step
  // already passes the threshold, so it sends both begin and drag.
  ui::Drag({700, 540}, {1100, 500}, 8);

  const std::vector<std::string> expected{"down", "begin", "drag", "drag", "drag",  "drag", "drag",
                                          "drag", "drag",  "drag", "up",   "click", "end"};
  EXPECT_EQ(recorder.events, expected);
  EXPECT_EQ(recorder.dragTotal, glm::vec2(400, -40));
  // The begin event carries the place of the press, not the place where the threshold was passed.
  EXPECT_EQ(recorder.beginPress, glm::vec2(700, 540));

  // Under the drag threshold the press stays a click.
  recorder.events.clear();
  // Moves (4, 3), a distance of 5 px.
  ui::Drag({700, 540}, {704, 543}, 2);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(Events, DragOwnedByAParentTakesThePressFromAButton) {
  auto& list = ui::UiFactory::CreateImage("List", canvas.gameObject(), {1000, 800}, glm::vec4(1));
  auto& recorder = list.gameObject().AddComponent<Recorder>();
  int clicks = 0;
  ui::Button& item = CountingButton("Item", list.gameObject(), clicks);
  const glm::vec2 center = *ui::ScreenCenter(item.gameObject());
  ui::Drag(center, center + glm::vec2(0, 30), 3);  // scrolls, then lets go on the item
  EXPECT_EQ(clicks, 0);
  // The button took the press itself, so the list never sees a "down" and its first event is the
  // start of the drag.
  EXPECT_EQ(recorder.events.front(), "begin");
  EXPECT_EQ(recorder.events.back(), "end");
  // Losing the press to the parent must also reset the button's look, even though the pointer let
  // go over it.
  EXPECT_FALSE(item.currentState() == ui::SelectionState::Pressed);
}

TEST_F(Events, EachTouchPressesItsOwnObjectAndTheMouseWaits) {
  auto& gas = ui::UiFactory::CreateImage("Gas", canvas.gameObject(), {200, 200}, glm::vec4(1));
  auto& brake = ui::UiFactory::CreateImage("Brake", canvas.gameObject(), {200, 200}, glm::vec4(1));
  RectOf(gas.gameObject()).anchoredPosition = {600, -300};
  RectOf(brake.gameObject()).anchoredPosition = {-600, -300};
  auto& gasEvents = gas.gameObject().AddComponent<Recorder>().events;
  auto& brakeEvents = brake.gameObject().AddComponent<Recorder>().events;

  input::InputState& state = input::Input::state();
  // Two fingers, with ids 0 and 1, land in the same frame on different images.
  state.touches = {{0, *ui::ScreenCenter(gas.gameObject()), {}, input::TouchPhase::Began},
                   {1, *ui::ScreenCenter(brake.gameObject()), {}, input::TouchPhase::Began}};
  // SDL mirrors the first finger as the mouse; that must not press a second time.
  state.pointer = state.touches[0].position;
  state.buttonHeld[0] = true;
  Frames();
  EXPECT_EQ(gasEvents, std::vector<std::string>{"down"});
  EXPECT_EQ(brakeEvents, std::vector<std::string>{"down"});
  // The argument is the finger's id, here the one on the brake.
  EXPECT_TRUE(events.IsPointerOverUi(1));

  // Only the first finger lifts. It stays in the list for one frame with the phase Ended, so that
  // its release is seen, and is removed after that, together with the mirrored mouse button.
  state.touches[0].phase = input::TouchPhase::Ended;
  state.touches[1].phase = input::TouchPhase::Stationary;
  Frames();
  state.touches.erase(state.touches.begin());
  state.buttonHeld[0] = false;
  Frames();
  // A single "up" and "click" shows that letting go of the mirrored mouse added nothing.
  EXPECT_EQ(gasEvents, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_EQ(brakeEvents, std::vector<std::string>{"down"});

  state.touches.clear();  // the finger vanished: its press is cancelled, no click
  Frames();
  EXPECT_EQ(brakeEvents, (std::vector<std::string>{"down", "up"}));
}

// Runs each slider through a list of steps and checks the value and whether the hook fired after
// each one. A step starts from the value the one before it left, so their order matters.
TEST_F(Events, SliderHookRaisesOnChangesOnly) {
  struct Step {
    const char* action;
    float argument;
    float value;
    bool raised;
  };
  struct Case {
    float min;
    float max;
    bool whole;
    std::vector<Step> steps;
  };
  // Values are clamped and, for whole numbers, rounded before they are compared: 3.4 and 3.2 both
  // become 3, so the second raises nothing. A normalized 0.55 on 0..10 is 5.5, which becomes 6. In
  // the last case -7 clamps to -5, the value it already has.
  const Case cases[] = {
      {0,
       1,
       false,
       {{"set", 0.5f, 0.5f, true},
        {"set", 0.5f, 0.5f, false},
        {"quiet", 0.7f, 0.7f, false},
        {"set", 5.0f, 1.0f, true},
        {"set", -2.0f, 0.0f, true},
        {"normalized", 0.25f, 0.25f, true}}},
      {0,
       10,
       true,
       {{"set", 3.4f, 3.0f, true},
        {"set", 3.2f, 3.0f, false},
        {"set", 3.6f, 4.0f, true},
        {"normalized", 0.55f, 6.0f, true}}},
      {-5, 5, false, {{"set", -7.0f, -5.0f, false}, {"set", 0.0f, 0.0f, true}}},
  };
  for (const Case& c : cases) {
    ui::Slider& slider = ui::UiFactory::CreateSlider("Volume", canvas.gameObject());
    slider.minValue = c.min;
    slider.maxValue = c.max;
    slider.wholeNumbers = c.whole;
    // Starts at the minimum before the listener is added, so that setup raises nothing that would
    // be counted.
    slider.SetValueWithoutNotify(c.min);
    std::vector<float> raised;
    slider.onValueChanged.AddListener([&](float v) { raised.push_back(v); });
    for (const Step& step : c.steps) {
      SCOPED_TRACE(std::string(step.action) + " " + std::to_string(step.argument));
      const std::size_t before = raised.size();
      if (std::string(step.action) == "set") slider.SetValue(step.argument);
      if (std::string(step.action) == "quiet") slider.SetValueWithoutNotify(step.argument);
      if (std::string(step.action) == "normalized") slider.SetNormalizedValue(step.argument);
      EXPECT_FLOAT_EQ(slider.value(), step.value);
      // Asserts, because the next check reads the last raised value, which must exist.
      ASSERT_EQ(raised.size(), before + (step.raised ? 1 : 0));
      if (step.raised) {
        EXPECT_FLOAT_EQ(raised.back(), step.value);
      }
    }
    slider.gameObject().SetActive(false);
  }
}

// The press at half the track jumps the value to 0.5 and the drag then carries it on to 0.75; the
// hook reports both ends.
TEST_F(Events, DraggingTheSliderFollowsThePointer) {
  ui::Slider& slider = ui::UiFactory::CreateSlider("Music", canvas.gameObject());
  std::vector<float> raised;
  slider.onValueChanged.AddListener([&](float v) { raised.push_back(v); });
  Frames();
  const ui::Rect track = RectOf(slider.gameObject()).pixelRect();
  const float y = track.center().y;
  ui::Drag({track.x + 0.5f * track.width, y}, {track.x + 0.75f * track.width, y}, 5);
  EXPECT_NEAR(slider.value(), 0.75f, 1e-4f);
  ASSERT_FALSE(raised.empty());
  EXPECT_NEAR(raised.front(), 0.5f, 1e-4f);  // the press itself moves the value
  EXPECT_NEAR(raised.back(), 0.75f, 1e-4f);
  Frames();
  // The fill ends and the handle sits at the same fraction of the track as the value, here 0.75 of
  // a 0 to 1 range.
  EXPECT_NEAR(slider.fillRect->anchorMax.x, 0.75f, 1e-4f);
  EXPECT_NEAR(slider.handleRect->anchorMin.x, 0.75f, 1e-4f);

  // Ends 300 px beyond the track, so the slider must keep the drag after the pointer has left it.
  ui::Drag({track.x + 0.5f * track.width, y}, {track.x + track.width + 300.0f, y}, 3);
  EXPECT_FLOAT_EQ(slider.value(), 1.0f);  // past the end clamps
}

}  // namespace
}  // namespace trailhead::testing
