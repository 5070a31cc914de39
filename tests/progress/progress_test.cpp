/*
 * Checks the player's saved progress: the cached choice of mode, level and vehicle, the coin
 * balance, unlocks, and the rewards paid for ads, calendar days and timed claims. A database
 * manager and a wallet live on engine objects and write through to a preference store, which the
 * tests also read and change directly to tell cached values from stored ones. Caches, the current
 * ad purpose and the manager instance are static, so the fixture has to reset what would carry
 * over from one test to the next.
 */
#include <gtest/gtest.h>

#include <limits>

#include "foundation/debug_extensions.h"
#include "platform/engine/log.h"
#include "progress/data_container.h"
#include "progress/database_manager.h"
#include "progress/player_prefs_handler.h"
#include "progress/static_objects.h"
#include "tests/foundation/foundation_fixture.h"

namespace trailhead::testing {
namespace {
using progress::Data_Container;
using progress::DatabaseManager;
using progress::PlayerPrefsHandler;
using store::PlayerPrefs;

// The caches are cleared before and after each test: a value read from one test's store would
// otherwise answer for the next one's.
class ProgressTest : public StoreEngineTest {
 protected:
  ProgressTest() {
    PlayerPrefsHandler::ResetCaches();
    // Zero is itself a valid purpose, the store panel, and not a marker for none.
    Data_Container::currentRewardedAdId = 0;
    database = &engine.CreateObject("DatabaseManager").AddComponent<DatabaseManager>();
    wallet = &engine.CreateObject("Wallet").AddComponent<Data_Container>();
    // The listener captures the fixture, so the count covers each event this wallet raises from
    // here on.
    wallet->onCoinsUpdate.AddListener([this] { ++coinEvents; });
  }
  ~ProgressTest() override { PlayerPrefsHandler::ResetCaches(); }

  // Both point at components on the engine's objects; the fixture does not delete them.
  DatabaseManager* database = nullptr;
  Data_Container* wallet = nullptr;
  int coinEvents = 0;
};

TEST_F(ProgressTest, FreshStoreStartsAtTheBeginning) {
  EXPECT_EQ(PlayerPrefsHandler::CurrentMode(), 0);
  EXPECT_EQ(PlayerPrefsHandler::CurrentLevel(), 0);
  EXPECT_EQ(PlayerPrefsHandler::CurrentVehicle(), 0);
  EXPECT_EQ(wallet->Coins(), 0);
  for (int mode = 0; mode < 3; ++mode) EXPECT_EQ(database->GetModeLevelsUnlocked(mode), 0);
  EXPECT_EQ(database->GetVehicleUnlocked(1), 0);
  EXPECT_EQ(DatabaseManager::instance.get(), database);
}

TEST_F(ProgressTest, CurrentLevelAboveEighteenIsDroppedWhole) {
  // 18 is the highest level accepted. There is no lower limit, so -3 is stored as it is.
  const int cases[] = {18, 0, -3};
  for (int level : cases) {
    PlayerPrefsHandler::CurrentLevel(level);
    EXPECT_EQ(PlayerPrefsHandler::CurrentLevel(), level);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), level);
  }
  PlayerPrefsHandler::CurrentLevel(5);
  // 19 is ignored and not lowered to 18, so the earlier 5 stays in both the cache and the store.
  PlayerPrefsHandler::CurrentLevel(19);
  EXPECT_EQ(PlayerPrefsHandler::CurrentLevel(), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 5);
}

TEST_F(ProgressTest, FirstReadIsCachedForTheRestOfTheProcess) {
  PlayerPrefs::SetInt("Mode", 2);
  EXPECT_EQ(PlayerPrefsHandler::CurrentMode(), 2);
  // Written behind the handler's back, so the next read still gives the cached 2.
  PlayerPrefs::SetInt("Mode", 1);
  EXPECT_EQ(PlayerPrefsHandler::CurrentMode(), 2);
  // The setter does not stop at the cache; the store must hold the value at once.
  PlayerPrefsHandler::CurrentVehicle(4);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentVehicle"), 4);
}

// -1 is a value like any other (negative levels are stored), so it must not read as "not
// read yet": once written or read, it holds against later writes to the store by others.
struct CachedChoice {
  const char* key;
  // Reader and writer are overloads of one name. The pointer types here decide which of the two
  // the table below takes.
  int (*read)();
  void (*write)(int);
};

TEST_F(ProgressTest, AMinusOneIsCachedLikeAnyOtherValue) {
  const CachedChoice choices[] = {
      {"CurrentLevel", &PlayerPrefsHandler::CurrentLevel, &PlayerPrefsHandler::CurrentLevel},
      {"Mode", &PlayerPrefsHandler::CurrentMode, &PlayerPrefsHandler::CurrentMode},
      {"CurrentVehicle", &PlayerPrefsHandler::CurrentVehicle, &PlayerPrefsHandler::CurrentVehicle},
  };
  for (const CachedChoice& choice : choices) {
    PlayerPrefsHandler::ResetCaches();
    choice.write(-1);
    EXPECT_EQ(PlayerPrefs::GetInt(choice.key), -1) << choice.key;
    // The store now disagrees with the cache, so a reader that took -1 for "not read yet" would
    // return 7.
    PlayerPrefs::SetInt(choice.key, 7);
    EXPECT_EQ(choice.read(), -1) << choice.key << ", written";

    // The second half covers the other way into the cache: the reset forgets the cached value but
    // leaves the store alone, so the -1 arrives by a read and not by a write.
    PlayerPrefsHandler::ResetCaches();
    PlayerPrefs::SetInt(choice.key, -1);
    EXPECT_EQ(choice.read(), -1) << choice.key;
    PlayerPrefs::SetInt(choice.key, 7);
    EXPECT_EQ(choice.read(), -1) << choice.key << ", read from the store";
  }
}

TEST_F(ProgressTest, EveryCoinWriteRaisesTheEventOnceEvenUnchanged) {
  // The balance was already 0, and the event is still expected.
  wallet->Coins(0);
  EXPECT_EQ(coinEvents, 1);
  wallet->AddCoins(250);
  EXPECT_EQ(coinEvents, 2);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 250);
}

TEST_F(ProgressTest, CoinArithmeticSaturatesAtTheIntegerLimits) {
  const int max = std::numeric_limits<int>::max();
  const int min = std::numeric_limits<int>::min();
  // Ten below the limit, so adding 1000 would overflow a plain int; the sum has to stop at the
  // maximum.
  wallet->Coins(max - 10);
  wallet->AddCoins(1000);
  EXPECT_EQ(wallet->Coins(), max);
  // The lower end is tested on the function itself, since a negative balance reads as 0 through
  // the wallet.
  EXPECT_EQ(Data_Container::SaturatingAdd(min + 5, -100), min);
  EXPECT_EQ(Data_Container::SaturatingAdd(100, -30), 70);
  // A negative balance reads as none, and the stored value is kept aside rather than lost.
  wallet->Coins(-5);
  EXPECT_EQ(wallet->Coins(), 0);
  EXPECT_FALSE(store::PlayerPrefs::HasKey("Coins"));
}

struct FakeMission : engine::Component, progress::MissionRewardReceiver {
  std::vector<int> seen;
  // Records the purpose as it stands during the call, which shows that it is already set when the
  // receiver runs.
  void RewardUser() override { seen.push_back(Data_Container::currentRewardedAdId); }
};

struct FakeStore : engine::Component, progress::RewardedVideoSlotReceiver {
  std::vector<int> slots;
  void OnRewardedVideoWatched(int slot) override { slots.push_back(slot); }
};

TEST_F(ProgressTest, RewardedAdPaysByPurpose) {
  struct Case {
    int purpose;
    int coins;
  };
  // Two purposes pay coins, while 3 and -1 pay nothing. 0, 1 and 2 go to receivers, and none is
  // set up here, so they pay nothing either.
  const Case cases[] = {{999, 1000}, {9999, 1000}, {3, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}};
  for (const Case& c : cases) {
    // Resets the balance, so each case shows its own payment and not a running total.
    wallet->Coins(0);
    Data_Container::currentRewardedAdId = c.purpose;
    wallet->RewardedAdWatched();
    EXPECT_EQ(wallet->Coins(), c.coins) << c.purpose;
    EXPECT_EQ(Data_Container::currentRewardedAdId, c.purpose) << "the purpose is not reset";
  }
}

TEST_F(ProgressTest, SkipAndTripleReachTheMissionControllerOnlyWhileItLives) {
  auto& mission = engine.CreateObject("GameManager").AddComponent<FakeMission>();
  Data_Container::RegisterMissionRewardReceiver(&mission);
  for (int purpose : {1, 2}) {
    Data_Container::currentRewardedAdId = purpose;
    wallet->RewardedAdWatched();
  }
  EXPECT_EQ(mission.seen, (std::vector<int>{1, 2}));
  // The receiver is not unregistered first: the wallet has to notice by itself that it is gone.
  // After the frame below, the mission reference must not be used.
  engine.Destroy(mission.gameObject());
  Frames(1);
  Data_Container::currentRewardedAdId = 1;
  wallet->RewardedAdWatched();  // nothing to pay, nothing to crash
  EXPECT_EQ(wallet->Coins(), 0);
}

TEST_F(ProgressTest, PurposeZeroPaysTheStorePanelOnlyWhenActiveAndEnabled) {
  auto& panel = engine.CreateObject("WatchVideoStore").AddComponent<FakeStore>();
  Data_Container::currentRewardedAdId = 0;
  wallet->RewardedAdWatched();
  EXPECT_TRUE(panel.slots.empty()) << "no panel authored";
  wallet->watchVideoStore = &panel;
  // The two conditions are tested one at a time: first a disabled component on an active object,
  // then an enabled component on an inactive one.
  panel.SetEnabled(false);
  wallet->RewardedAdWatched();
  panel.SetEnabled(true);
  panel.gameObject().SetActive(false);
  wallet->RewardedAdWatched();
  EXPECT_TRUE(panel.slots.empty());
  panel.gameObject().SetActive(true);
  wallet->RewardedAdWatched();
  // Of the four calls just the last one pays, and it passes slot 0.
  EXPECT_EQ(panel.slots, std::vector<int>{0});
}

TEST_F(ProgressTest, DailyCalendarPaysEachDay) {
  struct Case {
    int day;
    int coins;
    int vehicle;  // -1: none
  };
  const Case cases[] = {{0, 5000, -1},  {1, 10000, -1}, {2, 0, 1},      {3, 20000, -1},
                        {4, 25000, -1}, {5, 0, 2},      {6, 30000, -1}, {7, 0, -1}};
  for (const Case& c : cases) {
    // An empty store for each day means that the entry count below shows everything the reward
    // wrote.
    store->DeleteAll();
    engine::LogCapture capture;
    // A static call with no wallet passed in; it has to find the live wallet and database by
    // itself.
    Data_Container::DailyRewardCallBack(c.day, 123456);
    EXPECT_EQ(wallet->Coins(), c.coins) << c.day;
    if (c.vehicle >= 0) {
      EXPECT_EQ(database->GetVehicleUnlocked(c.vehicle), 1) << c.day;
    }
    // A paying day writes exactly one entry, coins or vehicle, and day 7, past the last reward,
    // writes none.
    EXPECT_EQ(store->Entries().size(), (c.coins > 0 || c.vehicle >= 0) ? 1u : 0u) << c.day;
  }
  database->SetVehicleUnlocked(1);
  // Claiming a vehicle that is already owned leaves it unlocked and does not count up to 2.
  Data_Container::DailyRewardCallBack(2, 0);
  EXPECT_EQ(database->GetVehicleUnlocked(1), 1);
}

TEST_F(ProgressTest, CalendarAndTimedRewardLogThroughTheGate) {
  // The first scene's gate is closed by default, so these lines stay silent there.
  engine::LogCapture capture;
  // Day 7 pays nothing, so the call is used here for its log line alone.
  Data_Container::DailyRewardCallBack(7, 0);
  Data_Container::TimeRewardCallBack(3);
  EXPECT_FALSE(capture.Contains("Dialy reward call back day"));
  auto& gate = engine.CreateObject("Gate").AddComponent<foundation::DebugExtensions>();
  // Opens the gate for the calls below. The earlier calls left no lines, so each count must be
  // exactly 1.
  gate.onlyDebugInEditorMode = false;
  Data_Container::DailyRewardCallBack(7, 0);
  Data_Container::TimeRewardCallBack(3);
  // Matched as spelled, so the logged text and this string have to change together.
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Dialy reward call back day : 7"), 1);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Claimed Time Reward With Index : 3"), 1);
}

TEST_F(ProgressTest, UnlocksAndGenericValuesPassThrough) {
  database->SetVehicleUnlocked(3);
  EXPECT_EQ(PlayerPrefs::GetInt("Vehicle3"), 1);
  // Unlike the current level, which stops at 18, this count is stored as given.
  database->SetModeLevelsUnlocked(2, 25);  // no bounds here
  EXPECT_EQ(PlayerPrefs::GetInt("Mode2LevelsUnlocked"), 25);
  database->SetModesonNextButton(1);
  EXPECT_EQ(database->GetModesonNextButton(), 1);
  database->SetGenericFloat("f", 1.5f);
  database->SetGenericString("s", "text");
  EXPECT_EQ(database->GetGenericFloat("f"), 1.5f);
  EXPECT_EQ(database->GetGenericString("s"), "text");
  EXPECT_EQ(database->GetGenericInt("absent"), 0);
  // The key is built from the number without a check, so a negative one gives a key of its own.
  EXPECT_EQ(DatabaseManager::VehicleKey(-2), "Vehicle-2");
}

TEST_F(ProgressTest, SecondDatabaseManagerRemovesItsWholeObject) {
  engine::GameObject& copy = engine.CreateObject("Copy");
  copy.AddComponent<DatabaseManager>();
  // The reference turns false once its object is gone, which makes it safe to test after the
  // frame, unlike the plain reference above.
  engine::Ref<engine::GameObject> copyRef(copy);
  Frames(1);
  EXPECT_FALSE(copyRef);
  // The first manager stays the instance; the newcomer must not have replaced it before going
  // away.
  EXPECT_EQ(DatabaseManager::instance.get(), database);
}

TEST(StaticObjects, SharedTextsAndWaits) {
  // The two trailing spaces are part of the text.
  EXPECT_STREQ(progress::StaticObjects::nextRefillText, "Next Refill In  ");
  EXPECT_STREQ(progress::StaticObjects::colonText, " : ");
  // Despite how the name may read, the wait is 0.02 s and not 0.2 s.
  EXPECT_FLOAT_EQ(progress::StaticObjects::wait_02Seconds.seconds, 0.02f);
}

}  // namespace
}  // namespace trailhead::testing
