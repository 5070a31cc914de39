/*
 * Plays one long session through the menus: consent, policy notice, a purchase that is refused,
 * level choice, a mission driven to its end, and the menu again with the reward paid. The fixture
 * finds objects by name and taps them, while CompleteMission hands the jeep to an app::RouteDriver
 * that writes into the shared input state. Expected prices and level counts are read from the
 * content files, not from the game, so labels are compared with an independent source. The steps
 * depend on each other, since later checks rest on the coins and progress stored by earlier ones.
 */
#include <gtest/gtest.h>

#include "app/boot/route_driver.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/vehicle/car_controller.h"

#include <filesystem>
#include <string>
#include <vector>

#include "content/level_definition.h"
#include "content/vehicle_template.h"
#include "mission/game_manager.h"
#include "mission/level_info.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/ui/text.h"
#include "progress/data_container.h"
#include "progress/player_prefs_handler.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {
namespace {

namespace fs = std::filesystem;
using mission::GameManager;

const fs::path Content{TRAILHEAD_SOURCE_CONTENT_DIR};
// The mode's index, the same number that ends the name ModeButton1.
constexpr int Desert = 1;

// Gives -1 for an index outside the list or a file that does not load; the test's check for a
// price above zero then stops it.
int VehiclePrice(int index) {
  std::string error;
  const std::vector<std::string> names = content::LoadVehicleList(Content, &error);
  if (static_cast<std::size_t>(index) >= names.size()) return -1;
  const auto vehicle = content::VehicleDefinition::Load(
      Content / "JeepsPlayers" / (names[static_cast<std::size_t>(index)] + ".json"), &error);
  return vehicle ? vehicle->price : -1;
}

// Zero when the lists cannot be loaded, which the caller's demand for at least two levels turns
// into a failure.
int LevelCount(int mode) {
  std::string error;
  const auto lists = content::LoadLevelLists(Content, &error);
  return lists ? static_cast<int>(lists->modes[static_cast<std::size_t>(mode)].size()) : 0;
}

// Walks depth first and appends to found without clearing it. An inactive object ends the walk for
// its whole branch, so what is collected is active all the way up to its root.
void CollectNamed(engine::GameObject& object, const std::string& name,
                  std::vector<engine::GameObject*>* found) {
  if (!object.activeInHierarchy()) return;
  if (object.name == name) found->push_back(&object);
  for (const auto& child : object.children()) CollectNamed(*child, name, found);
}

// The whole game from its first scene on a fresh data dir, driven through the menus by name
// as a player would tap them.
class MenuRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Boot());
    // A first run: the first scene asks its consent question before it moves on.
    ASSERT_TRUE(game.StepUntil([&] { return game.Find("FirstRunConsentPanel") != nullptr; }, 60 * 10));
    ASSERT_TRUE(ui::ClickByName("ConsentYesButton"));
    ASSERT_TRUE(game.StepUntil([&] { return game.activeSceneName() == "MainMenu"; }, 60 * 10))
        << "the first scene hands over to the menu";
  }

  // Looks the name up again on each call and keeps no pointer, so it can be used across a change
  // of scene.
  bool Showing(const std::string& name) { return game.Find(name) != nullptr; }
  // Waits for the object to show and for the panel's entrance to settle, then clicks it.
  void Tap(const std::string& name, int waitSeconds = 10) {
    ASSERT_TRUE(game.StepUntil([&] { return Showing(name); }, 60 * waitSeconds))
        << name << " shows";
    game.StepSeconds(0.5);
    ASSERT_TRUE(ui::ClickByName(name)) << name;
    game.Step();
  }
  // Allows 60 steps, one second, and uses EXPECT, so the test goes on after a panel that stays
  // away.
  void ExpectPanel(const std::string& panel) {
    EXPECT_TRUE(game.StepUntil([&] { return Showing(panel); }, 60)) << panel << " shows";
  }
  // A missing object or text comes back as "<no NAME>", so a failed comparison prints which one
  // was absent and nothing is dereferenced.
  std::string Label(const std::string& name) {
    engine::GameObject* object = game.Find(name);
    const auto* text = object != nullptr ? object->GetComponentInChildren<ui::Text>(true) : nullptr;
    return text != nullptr ? text->text : "<no " + name + ">";
  }
  // False for a disabled button and for a missing one alike; the loop over the level buttons also
  // checks Label, which tells the two apart.
  bool Interactable(const std::string& name) {
    engine::GameObject* object = game.Find(name);
    const auto* button = object != nullptr ? object->GetComponent<ui::Button>() : nullptr;
    return button != nullptr && button->IsInteractable();
  }
  // Unlike a lookup that yields one object, this gathers the matches from the roots of the loaded
  // scenes.
  std::vector<engine::GameObject*> AllNamed(const std::string& name) {
    std::vector<engine::GameObject*> found;
    for (engine::Scene* scene : game.engine().loadedScenes()) {
      for (const auto& root : scene->roots()) CollectNamed(*root, name, &found);
    }
    return found;
  }

  // Every coin label on screen shows the stored balance.
  void ExpectCoinLabels(int balance) {
    const std::vector<engine::GameObject*> labels = AllNamed("CoinsText");
    for (engine::GameObject* label : labels) {
      const auto* text = label->GetComponent<ui::Text>();
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->text, std::to_string(balance));
    }
    // With no labels on screen the loop above checks nothing and passes, so the labels are counted
    // and the test demands a minimum at its end.
    shownCoinLabels += static_cast<int>(labels.size());
  }

  // Starts the mission and lets the bot's driver take the jeep to the parking point through
  // the player's controls.
  void CompleteMission() {
    // The instance is set only once the mission scene is running. The reference taken next belongs
    // to that scene and is not used after the tap that leads home.
    ASSERT_TRUE(game.StepUntil([&] { return GameManager::instance.get() != nullptr; }, 60 * 5));
    GameManager& manager = *GameManager::instance;
    Tap("StartButton", 30);  // after the intro carrier's ride
    game.StepSeconds(0.6);
    app::RouteDriver driver(manager.vehicleObj->GetComponent<vehicle::CarController>(),
                            manager.levelInfo->parkingPoint->transform.position(),
                            app::DrivingStyle::Gentle());
    ASSERT_TRUE(game.StepUntil(
        [&] {
          // The condition does the driving as well: it is evaluated between steps, so the controls
          // are renewed for each frame of 1/60 s. The limit of 60 * 120 steps is two minutes.
          driver.Drive(input::Input::state(), engine::Time::time(), 1.0f / 60.0f);
          return manager.isGameOver;
        },
        60 * 120));
    // The driver wrote into the static input state, so its controls are let go before the end
    // screen and the menus are used.
    app::RouteDriver::Release(input::Input::state());
    EXPECT_EQ(manager.cause(), mission::MissionCause::Complete);
    // The end screen has to finish before its home button is tapped.
    ASSERT_TRUE(game.StepUntil([&] { return manager.endScreenDone(); }, 60 * 15));
    Tap("CompleteHomeButton");
  }

  TestGame game;
  int shownCoinLabels = 0;
};

TEST_F(MenuRoad, FirstRunBuysNothingItCannotPayForPlaysDesertOneAndUnlocksTheNext) {
  // First run: the policy notice comes first, and once accepted it stays away.
  ExpectPanel("PolicyPanel");
  Tap("AcceptPolicyButton");
  EXPECT_FALSE(Showing("PolicyPanel"));
  // Acceptance is also in the store, which is what can keep the notice away when the menu is
  // loaded again after the mission.
  EXPECT_EQ(game.game().store().GetInt("PrivacyPolicy", 0), 1);

  Tap("PlayButton");
  ExpectPanel("ModePanel");
  EXPECT_EQ(Label("ModeButton1"), "DESERT");
  Tap("ModeButton1");
  ExpectPanel("VehicleSelectionPanel");
  EXPECT_EQ(progress::PlayerPrefsHandler::CurrentMode(), Desert);

  // A fresh wallet cannot pay for the second jeep: the notice, and nothing changes hands.
  Tap("VehicleNextButton");
  const int price = VehiclePrice(1);
  ASSERT_GT(price, 0);
  EXPECT_EQ(Label("PriceText"), "Buy: " + std::to_string(price));
  EXPECT_FALSE(Showing("SelectButton"));
  const int coins = progress::Data_Container::Instance()->Coins();
  // The refusal below means something only if the wallet really holds less than the price.
  ASSERT_LT(coins, price);
  Tap("BuyButton");
  ExpectPanel("NotEnoughCashPanel");
  // Neither side of the deal may change: the coins stay the same and Vehicle1 stays unowned.
  EXPECT_EQ(progress::Data_Container::Instance()->Coins(), coins);
  EXPECT_EQ(game.game().store().GetInt("Vehicle1", 0), 0);
  Tap("CloseNotEnoughCashButton");
  EXPECT_FALSE(Showing("NotEnoughCashPanel"));

  // Goes back to jeep 0, which can be selected without buying; jeep 1 showed no SelectButton.
  Tap("VehiclePrevButton");
  Tap("SelectButton");
  ExpectPanel("LevelSelectionPanel");
  EXPECT_EQ(progress::PlayerPrefsHandler::CurrentVehicle(), 0);

  const int levels = LevelCount(Desert);
  ASSERT_GE(levels, 2);
  game.StepSeconds(0.5);  // the buttons pop in
  // Indexes count from zero: LevelButton0 is playable, 1 to 10 read LOCKED, and from 11 on the
  // label is the skip text. Only the first responds to a tap.
  for (int i = 0; i < levels; ++i) {
    const std::string name = "LevelButton" + std::to_string(i);
    SCOPED_TRACE(name);
    // Past the tenth, a tile says how it opens: by the skip video, not by play.
    EXPECT_EQ(Label(name), i == 0 ? "PLAYABLE" : (i > 10 ? "SKIP TO OPEN" : "LOCKED"));
    EXPECT_EQ(Interactable(name), i == 0);
  }

  Tap("LevelButton0");
  ExpectPanel("LoadingPanel");
  EXPECT_EQ(game.activeSceneName(), "MainMenu") << "the loading screen holds the menu a while";
  ASSERT_TRUE(game.StepUntil([&] { return game.activeSceneName() == "GamePlay"; }, 60 * 15));
  EXPECT_EQ(progress::PlayerPrefsHandler::CurrentLevel(), 0);

  // An ASSERT inside the helper returns from the helper alone; this wrapper makes such a failure
  // end the test too.
  ASSERT_NO_FATAL_FAILURE(CompleteMission());
  ASSERT_TRUE(game.StepUntil([&] { return game.activeSceneName() == "MainMenu"; }, 60 * 15));
  // Success here means the wait runs out: the menu is watched for 30 steps, half a second, without
  // the notice appearing.
  EXPECT_FALSE(game.StepUntil([&] { return Showing("PolicyPanel"); }, 30));

  // Read from the store, so the labels below are compared with the saved balance.
  const int balance = game.game().store().GetInt("Coins", 0);
  EXPECT_GT(balance, 0) << "the mission paid";
  ExpectPanel("MainPanel");
  ExpectCoinLabels(balance);
  Tap("PlayButton");
  Tap("ModeButton1");
  ExpectPanel("VehicleSelectionPanel");
  ExpectCoinLabels(balance);
  Tap("SelectButton");
  ExpectPanel("LevelSelectionPanel");
  game.StepSeconds(0.5);
  EXPECT_EQ(Label("LevelButton0"), "COMPLETED");
  EXPECT_EQ(Label("LevelButton1"), "PLAYABLE");
  EXPECT_TRUE(Interactable("LevelButton1"));
  // Two levels are all the test insists on, so the third is checked only where there is one;
  // finishing the first must open the second and no more.
  if (levels > 2) {
    EXPECT_FALSE(Interactable("LevelButton2"));
  }
  ExpectCoinLabels(balance);
  EXPECT_GE(shownCoinLabels, 2) << "the main panel and the vehicle selection show coins";
}

}  // namespace
}  // namespace trailhead::testing
