/*
 * Tests the daily calendar, the screen that pays its rewards into the wallet, and the timed
 * rewards, all on clocks the test moves by hand. Claims are kept in the store behind PlayerPrefs,
 * so a second calendar on the same store carries on the first one's run. The screen passes a
 * calendar day, counted from 1, to a wallet that counts from 0.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engagement/daily_reward_screen.h"
#include "platform/sdk/daily_rewards.h"
#include "progress/data_container.h"
#include "progress/database_manager.h"
#include "tests/foundation/foundation_fixture.h"

namespace trailhead::testing {
namespace {

using namespace std::chrono_literals;
using sdk::DailyDayState;
using sdk::DailyRewards;

// A calendar whose date the test moves by hand.
class CalendarTest : public StoreEngineTest {
 protected:
  // Reads today at each call through the captured fixture, so moving the date also reaches
  // calendars that already exist.
  sdk::DateSource Clock() {
    return [this] { return std::chrono::year_month_day{today}; };
  }
  void NextDay() { today += std::chrono::days{1}; }

  // Two days before April, so a seven-day run also crosses the end of a month.
  std::chrono::sys_days today = std::chrono::sys_days{2024y / 3 / 30};
};

TEST_F(CalendarTest, OneClaimPerDayThroughTheWeekThenBackToDayOne) {
  DailyRewards calendar(DailyRewards::DefaultAmounts(), Clock());
  std::vector<std::string> events;
  calendar.onDailyClaim = [&](int day, int amount) {
    events.push_back("claim " + std::to_string(day) + " " + std::to_string(amount));
  };
  calendar.onConfirmation = [&](int day, int) {
    events.push_back("confirm " + std::to_string(day));
  };

  const std::vector<int> amounts = DailyRewards::DefaultAmounts();
  for (int day = 1; day <= 7; ++day) {
    EXPECT_EQ(calendar.StateOf(day), DailyDayState::Claimable) << day;
    EXPECT_EQ(calendar.Claim(), day);
    EXPECT_EQ(calendar.Claim(), 0) << "a second claim on the same date is refused";
    EXPECT_TRUE(calendar.ClaimedToday());
    EXPECT_EQ(calendar.StateOf(day), DailyDayState::Claimed);
    if (day < 7) {
      EXPECT_EQ(calendar.StateOf(day + 1), DailyDayState::Waiting);
    }
    NextDay();
  }
  // Day 8 by the date, day 1 by the calendar. Waiting marks the day that follows a claim made
  // today, whereas day 2 is Locked because day 1 is still to be claimed.
  EXPECT_EQ(calendar.StateOf(1), DailyDayState::Claimable);
  EXPECT_EQ(calendar.StateOf(2), DailyDayState::Locked) << "a new run starts over";
  EXPECT_EQ(calendar.Claim(), 1);

  // Eight accepted claims with two events each; the refused ones add none. Day 3 sits at indices 4
  // and 5.
  ASSERT_EQ(events.size(), 16u);
  for (int day = 1; day <= 7; ++day) {
    const auto at = static_cast<std::size_t>(2 * (day - 1));
    EXPECT_EQ(events[at], "claim " + std::to_string(day) + " " +
                              std::to_string(amounts[static_cast<std::size_t>(day - 1)]));
    EXPECT_EQ(events[at + 1], "confirm " + std::to_string(day)) << "the hook runs first";
  }
}

TEST_F(CalendarTest, RunSurvivesRestartsMissedDaysAndAClockSetBack) {
  {
    DailyRewards calendar(DailyRewards::DefaultAmounts(), Clock());
    ASSERT_EQ(calendar.Claim(), 1);
  }
  DailyRewards restarted(DailyRewards::DefaultAmounts(), Clock());
  EXPECT_EQ(restarted.Claim(), 0) << "the claim of today is in the store";
  today += std::chrono::days{5};
  EXPECT_EQ(restarted.Claim(), 2) << "missed days only delay the next one";
  // The last claim was on April 4 and the clock now says April 1. A check for a different date
  // alone would allow a claim here, so the calendar has to refuse earlier dates too.
  today -= std::chrono::days{3};
  EXPECT_FALSE(restarted.CanClaimToday()) << "a clock set back does not reopen the calendar";
  EXPECT_EQ(restarted.StateOf(3), DailyDayState::Waiting);
}

// The panel over the calendar, with the wallet it pays into.
class DailyRewardScreenTest : public CalendarTest {
 protected:
  DailyRewardScreenTest() {
    engine.CreateObject("DatabaseManager").AddComponent<progress::DatabaseManager>();
    wallet = &engine.CreateObject("Wallet").AddComponent<progress::Data_Container>();
    screen = &engine.CreateObject("DailyRewardPanel").AddComponent<engagement::DailyRewardScreen>();
    // Puts the screen's own calendar on the test's date, without which NextDay() would have no
    // effect on it.
    screen->calendar().SetDateSource(Clock());
  }

  progress::Data_Container* wallet = nullptr;
  engagement::DailyRewardScreen* screen = nullptr;
};

TEST_F(DailyRewardScreenTest, DayReachesTheWalletAsIndexFromZero) {
  screen->Claim();
  EXPECT_EQ(wallet->Coins(), 5000) << "day 1 is the wallet's day 0";
  screen->Claim();
  EXPECT_EQ(wallet->Coins(), 5000) << "refused claims pay nothing";
  NextDay();
  screen->Claim();
  // The second day adds 10000 to the 5000 of the first. The third pays no coins, only the vehicle
  // at index 1.
  EXPECT_EQ(wallet->Coins(), 15000);
  NextDay();
  screen->Claim();
  EXPECT_EQ(progress::DatabaseManager::instance->GetVehicleUnlocked(1), 1)
      << "day 3 is the wallet's day 2, a jeep";
  EXPECT_EQ(wallet->Coins(), 15000);
}

TEST(TimedRewardsTest, ClaimReportsBeforeItRestartsTheWait) {
  TempDir dir;
  std::string error;
  auto store = store::KeyValueStore::Open(dir.path() / "store.db", &error);
  store::PlayerPrefs::Bind(store.get());
  std::int64_t now = 1'000'000;
  // The first number of each pair is the wait in seconds.
  sdk::TimedRewards timed({{60, 10}, {300, 50}}, [&] { return now; });
  std::vector<std::string> seen;
  // Asks for the state from inside the claim: "open" shows that the hook runs while the reward
  // still counts as claimable.
  timed.onTimedClaim = [&](int index) {
    seen.push_back(std::to_string(index) + (timed.IsClaimable(index) ? " open" : " recorded"));
  };

  EXPECT_FALSE(timed.Claim(0)) << "the wait starts when the reward is first seen";
  now += 60;
  // Both waits run side by side: 60 of this reward's 300 seconds have passed. The 240 added later
  // bring it to exactly zero, which is already claimable.
  EXPECT_EQ(timed.SecondsRemaining(1), 240);
  EXPECT_TRUE(timed.Claim(0));
  EXPECT_FALSE(timed.Claim(0));
  EXPECT_EQ(timed.SecondsRemaining(0), 60);
  now += 240;
  EXPECT_TRUE(timed.Claim(1));
  EXPECT_EQ(seen, (std::vector<std::string>{"0 open", "1 open"}));
  store::PlayerPrefs::Bind(nullptr);
}

}  // namespace
}  // namespace trailhead::testing
