/*
 * Boots the game straight into its menu scene and checks what a player can do there: raise the
 * block pyramid by key, orbit the vehicle display by dragging, and walk through the panels by
 * tapping buttons found by name. The fixture makes a new game for each test, so a test that needs
 * a later panel repeats the taps that lead to it. Tap carries most of that path: it waits for the
 * button, lets the panel settle, clicks and steps once so the click takes effect. The simulated
 * input lives in static state outside the game, which is why it is reset after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <SDL2/SDL_scancode.h>
#include <glm/glm.hpp>

#include "app/boot/options.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/support/test_game.h"
#include "world/camera_rotate.h"
#include "world/height_and_width_matcher.h"
#include "world/pyramid_builder.h"

namespace trailhead::testing {
namespace {

// The menu scene as the player meets it: its keys, its drag area, and its squared icons.
class MainMenuScene : public ::testing::Test {
 protected:
  void SetUp() override {
    app::Options options;
    options.startScene = "MainMenu";
    game = std::make_unique<TestGame>(options);
    ASSERT_TRUE(game->Boot());
    // Half a second of game time passes here, so a test body looks objects up in a scene that has
    // already been stepping.
    game->StepSeconds(0.5);
  }
  // The input state is static and outlives the game object; a key or pointer left down in it would
  // carry over into the next test.
  void TearDown() override { input::Input::state() = {}; }

  world::PyramidBuilder& Builder() {
    engine::GameObject* holder = game->Find("PyramidBuilder");
    EXPECT_NE(holder, nullptr);
    return *holder->GetComponent<world::PyramidBuilder>();
  }
  // The wait of 60 * 5 steps is five seconds at sixty steps a second. A failed ASSERT returns from
  // Tap alone, so the calling test goes on with its next line.
  void Tap(const std::string& name) {
    ASSERT_TRUE(game->StepUntil([&] { return game->Find(name) != nullptr; }, 60 * 5)) << name;
    game->StepSeconds(0.5);
    ASSERT_TRUE(ui::ClickByName(name)) << name;
    game->Step();
  }

  std::unique_ptr<TestGame> game;
};

TEST_F(MainMenuScene, KeyNRaisesAFreshPyramidAtTheOriginAndMRevealsTheAuthoredOne) {
  world::PyramidBuilder& builder = Builder();
  ui::PressKey(SDL_SCANCODE_N);
  ASSERT_TRUE(game->StepUntil([&] { return !builder.building(); }, 120));
  ASSERT_NE(builder.parent(), nullptr);
  EXPECT_EQ(builder.parent()->children().size(), 55u) << "5² + 4² + 3² + 2² + 1²";
  const engine::GameObject& first = *builder.parent()->children().front();
  EXPECT_EQ(first.name, "Block: 1.1.1");
  EXPECT_NEAR(glm::length(first.transform.position()), 0.0f, 1e-4f);
  EXPECT_TRUE(first.activeInHierarchy());

  // The authored pyramid hangs on builder.pyramid, apart from the one the N key has just raised
  // under builder.parent().
  engine::GameObject* authored = builder.pyramid.get();
  ASSERT_NE(authored, nullptr);
  ui::PressKey(SDL_SCANCODE_M);
  // Two frames into the reveal: the first block is back, the top one still hidden.
  EXPECT_TRUE(authored->children().front()->activeSelf());
  EXPECT_FALSE(authored->children().back()->activeSelf());
  // Three steps are allowed per block, so a pyramid of 55 blocks would get 165 steps to finish its
  // reveal.
  game->Step(3 * static_cast<int>(authored->children().size()));
  for (const auto& block : authored->children()) EXPECT_TRUE(block->activeSelf()) << block->name;
}

TEST_F(MainMenuScene, DraggingTheJeepDisplayOrbitsItsCameraAndNothingElseDoes) {
  Tap("AcceptPolicyButton");
  Tap("PlayButton");
  Tap("ModeButton0");
  ASSERT_TRUE(game->StepUntil([&] { return game->Find("VehicleDisplayView") != nullptr; }, 300));
  game->StepSeconds(0.5);
  engine::GameObject* camera = game->engine().FindObject("VehicleDisplayCamera");
  ASSERT_NE(camera, nullptr);
  auto& orbit = *camera->GetComponent<world::CameraRotate>();
  // Yaw and camera position are noted before either drag, so both later checks measure against the
  // untouched orbit.
  const float yaw = orbit.xDeg();
  const glm::vec3 seen = camera->transform.position();

  // A drag that starts off the display (on the back button) leaves the orbit alone.
  const auto back = ui::ScreenCenter(*game->Find("VehicleBackButton"));
  ASSERT_TRUE(back.has_value());
  ui::Drag(*back, *back + glm::vec2(300.0f, 0.0f));
  // Exact comparison holds because a value that nobody writes keeps its bits; even a slight orbit
  // would fail here.
  EXPECT_EQ(orbit.xDeg(), yaw);
  EXPECT_NE(game->Find("VehicleDisplayView"), nullptr) << "and is no click on BACK";

  const auto centre = ui::ScreenCenter(*game->Find("VehicleDisplayView"));
  ASSERT_TRUE(centre.has_value());
  // The drag has a part along each axis: 200 across must change the yaw by more than 10 degrees,
  // while the 60 along the other axis must leave yDeg within its limits.
  ui::Drag(*centre, *centre + glm::vec2(200.0f, -60.0f), 20);
  EXPECT_FALSE(orbit.isDragging());
  EXPECT_GT(std::abs(orbit.xDeg() - yaw), 10.0f);
  // The camera gets a second to follow the new angles before its position is compared with the one
  // from before the drags.
  game->StepSeconds(1.0);
  EXPECT_GT(glm::length(camera->transform.position() - seen), 0.5f) << "the camera moved round";
  EXPECT_GE(orbit.yDeg(), static_cast<float>(orbit.yMinLimit));
  EXPECT_LE(orbit.yDeg(), static_cast<float>(orbit.yMaxLimit));
}

TEST_F(MainMenuScene, IconTilesOfTheMainPanelAreSquaredToTheirButtons) {
  Tap("AcceptPolicyButton");
  for (const char* name : {"SettingsButton", "QuitButton"}) {
    engine::GameObject* button = game->Find(name);
    ASSERT_NE(button, nullptr) << name;
    auto* matcher = button->GetComponentInChildren<world::HeightAndWidthMatcher>();
    ASSERT_NE(matcher, nullptr) << name;
    EXPECT_TRUE(matcher->isSetted) << name;
    const auto* tile = matcher->gameObject().GetComponent<ui::RectTransform>();
    const auto* frame = button->GetComponent<ui::RectTransform>();
    // Width is compared with height on purpose of the square: beside a button 90 high, the tile
    // must be 90 wide.
    EXPECT_FLOAT_EQ(tile->sizeDelta.x, frame->rect().height) << name;
    EXPECT_TRUE(matcher->_image->preserveAspect) << name;
  }
}

TEST_F(MainMenuScene, TheJeepDisplayRunsOnlyWhileItsPanelIsOpenAndItsNameFollowsTheJeep) {
  Tap("AcceptPolicyButton");
  Tap("PlayButton");
  Tap("ModeButton0");
  ASSERT_TRUE(game->StepUntil([&] { return game->Find("VehicleDisplayView") != nullptr; }, 300));
  // Held as a Ref so that the same object can be asked again once the panel is closed; the second
  // ASSERT_TRUE below confirms it still exists by then.
  const engine::Ref<engine::GameObject> display = game->engine().FindObject("VehicleDisplay");
  ASSERT_TRUE(display);
  EXPECT_TRUE(display->activeSelf());
  engine::GameObject* name = game->Find("VehicleName");
  ASSERT_NE(name, nullptr);
  // A copy of the text, since the same label is rewritten as the selection moves on.
  const std::string first = name->GetComponent<ui::Text>()->text;
  EXPECT_FALSE(first.empty());

  Tap("VehicleNextButton");
  game->StepSeconds(0.5);
  EXPECT_NE(name->GetComponent<ui::Text>()->text, first);
  // One step forward and one back must land on the first name again, so the label is shown to
  // follow the selection in both directions.
  Tap("VehiclePrevButton");
  game->StepSeconds(0.5);
  EXPECT_EQ(name->GetComponent<ui::Text>()->text, first);

  Tap("VehicleBackButton");
  game->StepSeconds(0.5);
  ASSERT_TRUE(display);
  EXPECT_FALSE(display->activeSelf()) << "its camera stops drawing with the panel closed";
}

TEST_F(MainMenuScene, TheLevelPanelIsTitledWithTheChosenMode) {
  Tap("AcceptPolicyButton");
  Tap("PlayButton");
  Tap("ModeButton1");
  Tap("SelectButton");
  ASSERT_TRUE(game->StepUntil([&] { return game->Find("LevelButton0") != nullptr; }, 300));
  engine::GameObject* panel = game->Find("LevelSelectionPanel");
  ASSERT_NE(panel, nullptr);
  const ui::Text* title = nullptr;
  // Only direct children of this panel are searched, so a "Title" deeper down or on another panel
  // cannot be picked up.
  for (const auto& child : panel->children())
    if (child->name == "Title") title = child->GetComponent<ui::Text>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "DESERT");
}

// The popup opened from RATE US can be left before any star is tapped.
TEST_F(MainMenuScene, TheRateUsPopupOffersNotNowBeforeAStar) {
  Tap("AcceptPolicyButton");
  Tap("RateButton");
  engine::GameObject* popup = game->Find("RateUsPanel");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(game->Find("RateUsButton"), nullptr) << "RATE waits for a star";
  Tap("NotNowButton");
  // The pointer was taken before the tap, so closing the popup has to deactivate it and leave the
  // object alive.
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_NE(game->Find("RateButton"), nullptr) << "back on the main panel";
}

}  // namespace
}  // namespace trailhead::testing
