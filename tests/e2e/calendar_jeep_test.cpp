#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engagement/daily_reward_screen.h"
#include "frontend/vehicle_selection.h"
#include "platform/engine/game_object.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/pointer_simulation.h"
#include "progress/data_container.h"
#include "progress/player_prefs_handler.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {
namespace {

using namespace std::chrono_literals;

// The whole game from its first scene, driven through the menus by name as a player taps them.
class CalendarJeep : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Boot());
    // A first run: the first scene asks its consent question before it moves on.
    ASSERT_TRUE(game.StepUntil([&] { return game.Find("FirstRunConsentPanel") != nullptr; }, 60 * 10));
    ASSERT_TRUE(ui::ClickByName("ConsentYesButton"));
    ASSERT_TRUE(game.StepUntil([&] { return game.activeSceneName() == "MainMenu"; }, 60 * 10));
  }

  bool Showing(const std::string& name) { return game.Find(name) != nullptr; }
  void Tap(const std::string& name) {
    ASSERT_TRUE(game.StepUntil([&] { return Showing(name); }, 60 * 10)) << name << " shows";
    game.StepSeconds(0.5);
    ASSERT_TRUE(ui::ClickByName(name)) << name;
    game.Step();
  }
  int Stored(const std::string& key) { return game.game().store().GetInt(key, 0); }
  int Coins() { return progress::Data_Container::Instance()->Coins(); }

  // Opens the calendar on the given day after a fixed start and claims what it offers.
  void ClaimOnDay(int day) {
    Tap("DailyRewardButton");
    ASSERT_TRUE(game.StepUntil([&] { return Showing("DailyRewardPanel"); }, 60));
    auto* screen = game.Find("DailyRewardPanel")->GetComponent<engagement::DailyRewardScreen>();
    ASSERT_NE(screen, nullptr);
    const std::chrono::sys_days date =
        std::chrono::sys_days{2030y / 1 / 1} + std::chrono::days{day};
    screen->calendar().SetDateSource([date] { return std::chrono::year_month_day{date}; });
    screen->Refresh();
    Tap("DailyClaimButton");
    Tap("DailyCloseButton");
  }

  TestGame game;
};

TEST_F(CalendarJeep, AJeepTheCalendarGaveIsSelectedNotSoldWhenTheSelectionOpensOnIt) {
  Tap("AcceptPolicyButton");
  Tap("PlayButton");
  Tap("ModeButton0");
  Tap("VehicleNextButton");
  ASSERT_TRUE(Showing("BuyButton")) << "jeep 1 is for sale on a fresh install";
  ASSERT_FALSE(Showing("SelectButton"));
  Tap("VehicleBackButton");

  // Two coin days, then the third day of the calendar gives jeep 1.
  for (int day = 0; day < 3; ++day) ASSERT_NO_FATAL_FAILURE(ClaimOnDay(day));
  ASSERT_EQ(Stored("Vehicle1"), 1);
  const int coins = Coins();
  ASSERT_EQ(coins, 15000) << "enough to pay for jeep 1 again";

  Tap("PlayButton");
  Tap("ModeButton0");
  ASSERT_TRUE(game.StepUntil([&] { return Showing("VehicleSelectionPanel"); }, 60));
  game.StepSeconds(0.5);
  EXPECT_TRUE(Showing("SelectButton"));
  EXPECT_FALSE(Showing("BuyButton"));
  EXPECT_FALSE(Showing("PriceText"));

  // Step through every jeep: BUY is offered exactly for those not owned.
  auto* selection = game.Find("VehicleSelectionPanel")->GetComponent<frontend::VehicleSelection>();
  ASSERT_NE(selection, nullptr);
  while (selection->currentVehicle > 0) Tap("VehiclePrevButton");
  const int count = static_cast<int>(selection->prices.size());
  for (int vehicle = 0; vehicle < count; ++vehicle) {
    SCOPED_TRACE(vehicle);
    const bool owned = vehicle == 0 || Stored("Vehicle" + std::to_string(vehicle)) != 0;
    EXPECT_EQ(Showing("SelectButton"), owned);
    EXPECT_EQ(Showing("BuyButton"), !owned);
    if (vehicle + 1 < count) Tap("VehicleNextButton");
  }
  while (selection->currentVehicle > 1) Tap("VehiclePrevButton");

  Tap("SelectButton");
  ASSERT_TRUE(game.StepUntil([&] { return Showing("LevelSelectionPanel"); }, 60));
  EXPECT_EQ(progress::PlayerPrefsHandler::CurrentVehicle(), 1);
  EXPECT_EQ(Coins(), coins) << "nothing was paid for a jeep already owned";
}

}  // namespace
}  // namespace trailhead::testing
