/*
 * Plays whole missions in a booted game and checks the outcome, the coins, the stored progress and
 * the screens that follow. A test boots one choice of mode and level, goes through the intro to
 * the driving state, then teleports the jeep, edits live mission values or clicks buttons, and
 * steps the game until a condition holds. State is read from the live mission controller, the
 * wallet and the key-value store. Tests that loop over cases destroy the game at the end of each
 * pass, so that the next boot starts alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <SDL2/SDL_scancode.h>

#include "mission/game_manager.h"
#include "mission/item_script.h"
#include "mission/level_info.h"
#include "mission/m_car_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/vehicle/car_controller.h"
#include "progress/data_container.h"
#include "progress/database_manager.h"
#include "progress/player_prefs_handler.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {
namespace {

namespace fs = std::filesystem;
using mission::GameManager;
using mission::MissionCause;

const fs::path SourceContent{TRAILHEAD_SOURCE_CONTENT_DIR};

// A missing or malformed file makes the parse throw, which GoogleTest reports as a failure of the
// running test.
nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// The stream is a temporary, so the file is flushed and closed at the end of the statement and can
// be read back at once.
void WriteJson(const fs::path& file, const nlohmann::json& document) {
  std::ofstream(file) << document.dump(2);
}

// The index of a mode's last level in the authored lists.
int LastLevel(int mode) {
  // Counts in the source lists, not in a ContentCopy, so a test that repeats levels must not take
  // its last index from here. A list of three levels gives 2.
  return static_cast<int>(ReadJson(SourceContent / "levels.json")["modes"][mode].size()) - 1;
}

// A copy of the authored content that a test may change (level lists, level times).
class ContentCopy {
 public:
  // The target directory already exists when the body runs, because the member is built first. The
  // content therefore lands directly in it, with levels.json at its top.
  ContentCopy() { fs::copy(SourceContent, dir_.path(), fs::copy_options::recursive); }
  const fs::path& path() const { return dir_.path(); }
  // Read from disk on each call, so the result includes an earlier RepeatFirstLevel.
  std::vector<std::string> Levels(int mode) const {
    return ReadJson(dir_.path() / "levels.json")["modes"][mode].get<std::vector<std::string>>();
  }
  // Lists the mode's first level `count` times, so that high level indices exist.
  void RepeatFirstLevel(int mode, int count) {
    // The whole document is read, changed in one place and written back, which keeps the other
    // modes' lists. With a count of 15 the indices 0 to 14 all name the same level, so no further
    // level files are needed. Call it before the game boots on this copy.
    nlohmann::json lists = ReadJson(dir_.path() / "levels.json");
    const std::string first = lists["modes"][mode][0];
    lists["modes"][mode] = std::vector<std::string>(static_cast<std::size_t>(count), first);
    WriteJson(dir_.path() / "levels.json", lists);
  }

 private:
  TempDir dir_;
};

// Tests fill this by position, as in {1, 0} or {0, past, nullptr, true}, so the order of the
// fields matters. The content copy is only borrowed and has to outlive the game that reads it.
struct Choice {
  int mode = 0;
  int level = 0;
  const ContentCopy* content = nullptr;
  // The level comes from the store (as a past run left it), not from the command line, which
  // refuses a level that the content does not have.
  bool stored = false;
};

// Drives one game at a time through Boot, StartDriving and Park, in that order. The helpers that
// assert return void because the ASSERT macros need it.
class Mission : public ::testing::Test {
 protected:
  // Returns once a mission controller has either registered itself or refused to start; the caller
  // finds out which through Manager() and Refused(). Set fixedDt and dataDir before the call,
  // since they only take effect through the options built here.
  void Boot(const Choice& choice) {
    app::Options options;
    options.startScene = "GamePlay";
    options.mode = choice.mode;
    options.vehicle = 0;
    if (choice.stored) {
      // The fixture owns the directory so that it outlasts this block and stays in place while the
      // game uses it. Holding it by pointer keeps the reference valid when the vector grows.
      TempDir& data = *storedData_.emplace_back(std::make_unique<TempDir>());
      // The store is local to this block, so the test has let go of it before the game boots on
      // the same data directory.
      auto store = store::KeyValueStore::Open(data.path() / "store.db", nullptr);
      ASSERT_NE(store, nullptr);
      store->SetInt("CurrentLevel", choice.level);
      options.dataDir = data.str();
    } else {
      options.level = choice.level;
    }
    if (choice.content != nullptr) options.contentDir = choice.content->path().string();
    if (fixedDt > 0.0) options.fixedDt = fixedDt;
    // A stored choice keeps the directory that was just prepared; taking dataDir here would lose
    // the saved level.
    if (!choice.stored) options.dataDir = dataDir;
    // Assignment builds the new game before it destroys an old one, so a test that boots again
    // calls game.reset() first to avoid having two alive.
    game = std::make_unique<TestGame>(options);
    ASSERT_TRUE(game->Boot());
    // Waiting for the registered controller alone would run into the limit whenever a mission is
    // refused.
    ASSERT_TRUE(game->StepUntil([&] { return Manager() != nullptr || Refused() != nullptr; }, 10))
        << "the mission starts or is refused";
  }
  // Null before a mission registers, after a refusal, and between two scenes. Tests use that gap
  // to tell a reloaded mission from the old one.
  static GameManager* Manager() { return GameManager::instance.get(); }
  // A controller whose mission could not start never registers itself.
  GameManager* Refused() {
    // The search goes by type because a refused controller is not reachable through the instance.
    // The startFailed() check keeps an ordinary controller from being taken for a refused one.
    auto* found = game->engine().FindObjectOfType<GameManager>();
    return found != nullptr && found->startFailed() ? found : nullptr;
  }
  // Valid only while a mission is registered, as it dereferences without a check. Call it anew
  // after a scene change instead of keeping the reference.
  GameManager& M() { return *Manager(); }

  // The intro carrier rides to the start and hands over to the objective screen.
  void ReachObjective() {
    ASSERT_TRUE(game->StepUntil([&] { return M().objectivePanel->activeSelf(); }, 60 * 30))
        << "the intro ends on the objective screen";
  }
  void StartDriving() {
    // The start button belongs to the objective screen, so the intro has to be over before the
    // click.
    ReachObjective();
    ASSERT_TRUE(ui::ClickByName("StartButton"));
    // The driving screen follows the click by half a second; 0.6 s steps just past that.
    game->StepSeconds(0.6);
    ASSERT_TRUE(M().levelInfo->parkingPoint->activeSelf());
  }
  engine::GameObject& Jeep() { return *M().vehicleObj; }
  void PlaceJeep(const glm::vec3& at) {
    auto* body = Jeep().GetComponent<physics::Rigidbody>();
    // Without this the jeep would carry its old speed into the new place and could roll out of a
    // small trigger zone. Only the position is set afterwards, so the jeep keeps its heading.
    body->SetVelocity(glm::vec3(0.0f));
    Jeep().transform.SetPosition(at);
  }
  glm::vec3 ParkingSpot() { return M().levelInfo->parkingPoint->transform.position(); }
  // Parks at once by putting the jeep on the spot; completion follows 1.5 s later.
  void Park() {
    PlaceJeep(ParkingSpot() + glm::vec3(0.0f, 0.3f, 0.0f));
    // Stops in the frame the mission ends, before the end screen has run, so callers can check
    // what is paid at that very moment. It accepts any outcome, which is why tests check cause()
    // themselves.
    ASSERT_TRUE(game->StepUntil([&] { return M().isGameOver; }, 60 * 4));
  }
  int Progress(int mode) {
    return progress::DatabaseManager::instance->GetModeLevelsUnlocked(mode);
  }
  // A key that was not written reads as 0, so an expected 0 also covers "nothing stored".
  int Stored(const std::string& key) { return game->game().store().GetInt(key, 0); }

  // Zero keeps the default physics step of the options.
  double fixedDt = 0.0;
  std::string dataDir;  // empty: a fresh one per boot
  // Declared before the game, and members are destroyed in reverse order, so the game is gone
  // before its data directories are.
  std::vector<std::unique_ptr<TempDir>> storedData_;
  std::unique_ptr<TestGame> game;
};

// Every value a label shows, frame by frame, collapsed where it repeats.
std::vector<std::string> Record(TestGame& game, const engine::Ref<ui::Text>& label,
                                const std::function<bool()>& until) {
  // The value on show at the call counts as the first entry, so start recording before the label
  // changes. Frames showing "10", "10", "20" give two entries. Recording also ends after 1200
  // frames, so callers must check the last value. A null label gives an empty list, though the
  // game still steps.
  std::vector<std::string> shown;
  if (label) shown.push_back(label->text);
  for (int i = 0; i < 60 * 20 && !until(); ++i) {
    game.Step();
    if (label && (shown.empty() || shown.back() != label->text)) shown.push_back(label->text);
  }
  return shown;
}

TEST_F(Mission, CompletionCountsUpRewardAndBalanceAndUnlocksTheNextLevel) {
  // The figures fit a count in equal steps: 500 goes 10, 20 up to 500 in 50 values, while 30 goes
  // 1, 2 up to 30 in 30 values. A zero reward has no steps, so only its final "0" is checked.
  const struct {
    int reward;
    int steps;  // numbers shown before the exact value
    std::string secondShown;
  } cases[] = {{500, 50, "20"}, {30, 30, "2"}, {0, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reward);
    Boot({1, 0});
    StartDriving();
    // Changed on the running level before parking, because the reward is paid in the frame the
    // mission completes.
    M().levelInfo->levelReward = c.reward;
    const int before = progress::Data_Container::Instance()->Coins();
    Park();
    EXPECT_EQ(M().cause(), MissionCause::Complete);
    EXPECT_EQ(progress::Data_Container::Instance()->Coins(), before + c.reward);
    EXPECT_EQ(Progress(1), 1);
    // Recording starts in the frame the panel appears, so the first counted value is not missed.
    ASSERT_TRUE(game->StepUntil([&] { return M().missionCompletePanel->activeSelf(); }, 60 * 5));
    const std::vector<std::string> shown =
        Record(*game, M().levelCompleteRewardText, [&] { return M().endScreenDone(); });
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), std::to_string(c.reward));
    if (c.steps > 0) {
      EXPECT_EQ(static_cast<int>(shown.size()), c.steps) << "one value per step, the last exact";
      EXPECT_EQ(shown[1], c.secondShown);
    }
    EXPECT_EQ(M().coinsTextGameComplete->text, std::to_string(before + c.reward));
    EXPECT_EQ(Stored("GameEarnings"), c.reward);
    EXPECT_GT(Stored("GameTime"), 0);
    // With dataDir empty the next boot gets fresh data, which is why the progress and the lifetime
    // earnings have the same starting point in each case.
    game.reset();
  }
}

TEST_F(Mission, CompletionMovesTheFrontierOnlyFromItAndSetsTheLevelAchievements) {
  ContentCopy content;
  // Fifteen entries give the indices 0 to 14, enough for the case that plays level 12.
  content.RepeatFirstLevel(2, 15);
  const struct {
    int progress, level, after;
    int achievement4, achievement6;
  } cases[] = {
      {3, 3, 4, 1, 0},     // the frontier moves on and reaches 4
      {3, 1, 3, 0, 0},     // a replay below the frontier unlocks nothing
      {10, 12, 10, 0, 0},  // completion never goes beyond 10
      {14, 2, 14, 0, 1},   // 14 (reached by skips) pays achievement 6
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.progress << " " << c.level);
    Boot({2, c.level, &content});
    // Set after booting and before parking, since completion compares the played level with this
    // value. With progress 3, finishing level 3 gives 4, but finishing level 1 leaves 3.
    progress::DatabaseManager::instance->SetModeLevelsUnlocked(2, c.progress);
    StartDriving();
    Park();
    EXPECT_EQ(Progress(2), c.after);
    EXPECT_EQ(Stored("Achievement4Available"), c.achievement4);
    EXPECT_EQ(Stored("Achievement6Available"), c.achievement6);
    game.reset();
  }
}

TEST_F(Mission, WaterShowsTheMessageAtOnceAndFailsFourSecondsLaterWhileTheClockRuns) {
  Boot({0, 0});
  StartDriving();
  std::vector<engine::GameObject*> water = engine::GameObject::FindGameObjectsWithTag("Fail");
  ASSERT_FALSE(water.empty());
  const physics::Collider* zone = water.front()->GetComponent<physics::Collider>();
  ASSERT_NE(zone, nullptr);
  const int clockBefore = M().timeLeft;
  // The centre of the collider's bounds puts the jeep well inside the water zone whatever the
  // zone's size.
  PlaceJeep(zone->bounds().center());
  ASSERT_TRUE(game->StepUntil([&] { return M().failText->gameObject().activeSelf(); }, 10));
  const float entered = engine::Time::time();
  EXPECT_EQ(M().failText->text, "Your Jeep Fell Down!");
  EXPECT_FALSE(M().gameplayPanel->activeSelf());
  ASSERT_TRUE(game->StepUntil([&] { return M().isGameOver; }, 60 * 5));
  // The outcome falls three seconds after the splash and the fail panel one second later, which
  // makes the four in the test's name. The tolerance allows a few frames.
  EXPECT_NEAR(engine::Time::time() - entered, 3.0f, 0.05f);
  // Three seconds contain at least two whole one-second ticks, wherever in the current second the
  // jeep fell.
  EXPECT_LE(M().timeLeft, clockBefore - 2) << "the countdown ran during the fall";
  EXPECT_EQ(M().failReasonText->text, "Level Failed");
  EXPECT_EQ(M().cause(), MissionCause::Water);
  ASSERT_TRUE(game->StepUntil([&] { return M().missionFailPanel->activeSelf(); }, 60 * 2));
  EXPECT_NEAR(engine::Time::time() - entered, 4.0f, 0.05f);
  EXPECT_FALSE(M().failText->gameObject().activeSelf());
}

TEST_F(Mission, TimesUpShowsEverySecondOnceAndFailsOneSecondAfterTheLast) {
  for (const int seconds : {90, 0}) {
    SCOPED_TRACE(seconds);
    Boot({1, 0});
    // The countdown reads the level's time on its first display, one frame after the start.
    M().timeLeft = seconds;
    // Taken before the first step, so the measured time includes the extra second for which the
    // first value stays.
    const float start = engine::Time::time();
    game->Step();
    EXPECT_EQ(M().timerText->text, seconds == 90 ? "1 : 30" : "0 : 00");
    game->StepSeconds(1.0);
    if (seconds == 90) {
      EXPECT_EQ(M().timerText->text, "1 : 30") << "the first value stays for two seconds";
      game->StepSeconds(1.0);
      EXPECT_EQ(M().timerText->text, "1 : 29");
    }
    ASSERT_TRUE(game->StepUntil([&] { return M().isGameOver; }, 60 * 100));
    // From 90, "1 : 30" stands at 0 s and 1 s and "1 : 29" comes at 2 s, so a value v first shows
    // at 91 - v seconds. That puts "0 : 01" at 90 s and the failure at 91 s. From 0 the failure
    // comes after 1 s.
    EXPECT_NEAR(engine::Time::time() - start, seconds + 1.0f, 0.05f);
    EXPECT_EQ(M().cause(), MissionCause::Time);
    EXPECT_EQ(M().failReasonText->text, "Time's Up");
    if (seconds == 90) {
      EXPECT_EQ(M().timerText->text, "0 : 01") << "zero is never shown";
    }
    const float failed = engine::Time::time();
    ASSERT_TRUE(game->StepUntil([&] { return M().missionFailPanel->activeSelf(); }, 60 * 2));
    EXPECT_NEAR(engine::Time::time() - failed, 1.0f, 0.05f);
    game.reset();
  }
}

TEST_F(Mission, CheckpointMovesTheRespawnAndResetjeepReturnsThere) {
  Boot({0, 2});  // a level without cargo, which the jumps around would lose
  StartDriving();
  std::vector<engine::GameObject*> checkpoints =
      engine::GameObject::FindGameObjectsWithTag("CheckPoint");
  ASSERT_FALSE(checkpoints.empty());
  engine::GameObject& checkpoint = *checkpoints.front();
  const glm::vec3 pose = checkpoint.transform.position();
  const glm::vec3 start = Jeep().transform.position();
  PlaceJeep(pose);
  // The checkpoint switches itself off when the jeep touches it, which shows that the trigger has
  // fired.
  ASSERT_TRUE(game->StepUntil([&] { return !checkpoint.activeSelf(); }, 10));
  // The checkpoint takes the place of the level's start position, and a reset puts the jeep there.
  EXPECT_EQ(M().levelInfo->truckStartPos.get(), &checkpoint);
  // The jeep goes back to the start first; otherwise the reset could not be told from standing
  // still at the checkpoint.
  PlaceJeep(start + glm::vec3(0.0f, 0.5f, 0.0f));
  game->StepSeconds(3.0);  // past the reset cooldown
  ASSERT_TRUE(M().gameplayPanel->activeSelf()) << static_cast<int>(M().cause());
  ASSERT_TRUE(ui::ClickByName("ResetJeepButton"));
  game->Step();
  EXPECT_LT(glm::distance(Jeep().transform.position(), pose), 0.5f);
}

TEST_F(Mission, ParkingLeftOnTheNextFrameIsCancelledAndEnteringAgainParks) {
  fixedDt = 0.02;  // one physics step per frame, so the leave is seen on the very next frame
  Boot({2, 0});
  StartDriving();
  const glm::vec3 away = Jeep().transform.position();
  PlaceJeep(ParkingSpot() + glm::vec3(0.0f, 0.3f, 0.0f));
  // Waits only until the unloading has begun, well before its 1.5 s are over, so there is still
  // something to cancel.
  ASSERT_TRUE(game->StepUntil([&] { return M().carController->parkingCoroutine.running(); }, 5));
  EXPECT_TRUE(M().parkingFillBar->gameObject().activeSelf());
  PlaceJeep(away);
  game->Step();
  EXPECT_FALSE(M().carController->isParked);
  EXPECT_EQ(M().parkingFillBar->fillAmount, 0.0f);
  EXPECT_FALSE(M().parkingFillBar->gameObject().activeSelf());
  // The second entry must run through to the end, which shows that cancelling leaves the parking
  // ready to start again.
  Park();
  EXPECT_TRUE(M().carController->isParked);
}

TEST_F(Mission, PausedRealTimeAddsNothingToTheCountdownOrThePlayTime) {
  Boot({0, 0});
  StartDriving();
  const int left = M().timeLeft;
  ASSERT_TRUE(ui::ClickByName("PauseButton"));
  // Stepping goes on while paused: the real clock advances by ten seconds and the mission
  // countdown must not.
  game->StepSeconds(10.0);
  EXPECT_EQ(M().timeLeft, left);
  EXPECT_FALSE(Jeep().activeSelf());
  ASSERT_TRUE(ui::ClickByName("ResumeButton"));
  game->Step();
  EXPECT_TRUE(Jeep().activeSelf());
  ASSERT_TRUE(ui::ClickByName("PauseButton"));
  ASSERT_TRUE(ui::ClickByName("PauseHomeButton"));
  ASSERT_TRUE(game->StepUntil([&] { return game->activeSceneName() == "MainMenu"; }, 60 * 8));
  // The 10 paused seconds ran on the real clock only; play time follows the game clock.
  EXPECT_GE(engine::Time::realtimeSinceStartup() - engine::Time::time(), 10.0f);
  EXPECT_LE(Stored("GameTime"), static_cast<int>(engine::Time::time()));
}

TEST_F(Mission, VehicleResetsShareAThreeSecondCooldown) {
  Boot({1, 0});
  StartDriving();
  auto* car = Jeep().GetComponent<vehicle::CarController>();
  // Lets any cooldown from the start run out, so the first click is sure to count.
  game->StepSeconds(3.0);
  const unsigned before = car->resetCount();
  ASSERT_TRUE(ui::ClickByName("ResetCarButton"));
  game->StepSeconds(2.0);
  ASSERT_TRUE(ui::ClickByName("ResetCarButton"));
  EXPECT_EQ(car->resetCount(), before + 1) << "2 s later: ignored";
  // The third click comes 3.05 s after the accepted one but only 1.05 s after the ignored one. It
  // is accepted, so an ignored click does not restart the cooldown.
  game->StepSeconds(1.05);
  ASSERT_TRUE(ui::ClickByName("ResetCarButton"));
  EXPECT_EQ(car->resetCount(), before + 2) << "3 s later: accepted";
}

TEST_F(Mission, TripleRewardAndSkipPayThroughTheWallet) {
  Boot({0, 0});
  StartDriving();
  M().levelInfo->levelReward = 200;
  Park();
  ASSERT_TRUE(game->StepUntil([&] { return M().endScreenDone(); }, 60 * 15));
  const int balance = progress::Data_Container::Instance()->Coins();
  // The id states what the reward is for and must be set before the callback: 2 triples the
  // reward, 1 skips the level.
  progress::Data_Container::currentRewardedAdId = 2;
  progress::Data_Container::Instance()->RewardedAdWatched();
  // The reward of 200 was paid at completion, so tripling adds 400 and the label shows the total
  // of 600.
  EXPECT_EQ(progress::Data_Container::Instance()->Coins(), balance + 400);
  EXPECT_EQ(M().levelCompleteRewardText->text, "600");
  EXPECT_FALSE(M().tripleRewardButton->interactable);
  game.reset();

  const struct {
    int level, progressBefore, progressAfter;
    std::string scene;
    int levelAfter;
  } skips[] = {{1, 1, 2, "GamePlay", 2},
               {LastLevel(0), LastLevel(0), LastLevel(0), "MainMenu", LastLevel(0)}};
  for (const auto& s : skips) {
    SCOPED_TRACE(s.level);
    Boot({0, s.level});
    progress::DatabaseManager::instance->SetModeLevelsUnlocked(0, s.progressBefore);
    // The skip follows a failed mission. An argument of 0 sets the cargo cause; no driving is
    // needed first.
    M().MissionFail(0);
    progress::Data_Container::currentRewardedAdId = 1;
    progress::Data_Container::Instance()->RewardedAdWatched();
    EXPECT_EQ(Progress(0), s.progressAfter);
    EXPECT_EQ(progress::PlayerPrefsHandler::CurrentLevel(), s.levelAfter);
    ASSERT_TRUE(game->StepUntil([&] { return game->activeSceneName() == s.scene; }, 60 * 8));
    game.reset();
  }
}

TEST_F(Mission, NextGoesToTheNextUnlockedLevelOfTheSameModeElseToTheMenu) {
  const struct {
    int mode, level, progress;
    std::string scene;
    int levelAfter;
  } cases[] = {{0, 0, 0, "GamePlay", 1},
               {1, 0, 0, "GamePlay", 1},
               {2, 1, 1, "GamePlay", 2},
               {2, LastLevel(2), LastLevel(2), "MainMenu", LastLevel(2)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode << " " << c.level);
    Boot({c.mode, c.level});
    progress::DatabaseManager::instance->SetModeLevelsUnlocked(c.mode, c.progress);
    StartDriving();
    Park();
    ASSERT_TRUE(game->StepUntil([&] { return M().missionCompletePanel->activeSelf(); }, 60 * 6));
    ASSERT_TRUE(ui::ClickByName("NextButton"));
    ASSERT_TRUE(game->StepUntil([&] { return game->activeSceneName() == c.scene; }, 60 * 8));
    // The scene is called GamePlay both before and after a move to the next level, so the stored
    // level is what shows that the move happened.
    EXPECT_EQ(progress::PlayerPrefsHandler::CurrentLevel(), c.levelAfter);
    game.reset();
  }
}

TEST_F(Mission, AStoredIndexOrALevelThatCannotBeLoadedSendsThePlayerBackUntouched) {
  ContentCopy broken;
  // The list still names the level, so the choice passes as a valid index and fails only when the
  // level is loaded.
  fs::remove(broken.path() / "Levels" / (broken.Levels(1)[0] + ".json"));
  // One past the last index, the smallest value the content does not have.
  const int past = LastLevel(0) + 1;
  const struct {
    Choice choice;
    std::string logged;
  } cases[] = {{{0, past, nullptr, true}, "has no level " + std::to_string(past)},
               {{1, 0, &broken}, broken.Levels(1)[0]}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    // Must exist before the boot, because the refusal is logged while the mission starts.
    engine::LogCapture log;
    Boot(c.choice);
    EXPECT_EQ(Manager(), nullptr);
    ASSERT_NE(Refused(), nullptr);
    EXPECT_TRUE(log.Contains(c.logged));
    const int coins = Stored("Coins");
    ASSERT_TRUE(game->StepUntil([&] { return game->activeSceneName() == "MainMenu"; }, 60 * 8));
    EXPECT_EQ(Stored("Coins"), coins);
    EXPECT_EQ(Stored("GameTime"), 0);
    EXPECT_EQ(Progress(c.choice.mode), 0);
    game.reset();
  }
}

}  // namespace
}  // namespace trailhead::testing

namespace trailhead::testing {
namespace {

TEST_F(Mission, CargoThatLeavesTheJeepFailsTheMissionAtOnce) {
  Boot({0, 0});  // barrels on board
  StartDriving();
  game->StepSeconds(1.0);
  ASSERT_FALSE(M().isGameOver) << "the cargo rides in the bed while the jeep stands";
  auto* cargo = game->engine().FindObjectOfType<mission::ItemScript>();
  ASSERT_NE(cargo, nullptr);
  // Six units along z takes the load clear of the bed without touching the jeep.
  cargo->transform().SetPosition(cargo->transform().position() + glm::vec3(0.0f, 0.0f, 6.0f));
  ASSERT_TRUE(game->StepUntil([&] { return M().isGameOver; }, 5));
  EXPECT_EQ(M().cause(), MissionCause::Cargo);
  EXPECT_EQ(M().failReasonText->text, "Level Failed");
  EXPECT_FALSE(M().failText->gameObject().activeSelf()) << "no water message, no delay";

  // The start and the failure reached analytics, written by the worker within a frame.
  game->Step(2);
  // The log holds one JSON object per line, so each line is parsed by itself. Comparing the whole
  // list also checks the order and that nothing was sent twice.
  std::ifstream file(fs::path(game->dataDir()) / "analytics.jsonl");
  std::vector<std::string> events;
  for (std::string line; std::getline(file, line);) {
    const nlohmann::json event = nlohmann::json::parse(line);
    events.push_back(event["status"].get<std::string>() + " " + event["event"].get<std::string>());
  }
  EXPECT_EQ(events, (std::vector<std::string>{"Start JungleLevelNo0", "Fail JungleLevelNo0"}));
}

TEST_F(Mission, CargoThrownOffOnceParkedDoesNotUndoTheDelivery) {
  Boot({0, 0});
  StartDriving();
  game->StepSeconds(1.0);
  auto* cargo = game->engine().FindObjectOfType<mission::ItemScript>();
  ASSERT_NE(cargo, nullptr);
  PlaceJeep(ParkingSpot() + glm::vec3(0.0f, 0.3f, 0.0f));
  // isParked is set when the unloading begins, about 1.5 s before the mission is over; the load is
  // moved within that gap.
  ASSERT_TRUE(game->StepUntil([&] { return M().carController->isParked; }, 10));
  // Parking stops the jeep dead; a load that flies off then must not fail the mission.
  cargo->transform().SetPosition(cargo->transform().position() + glm::vec3(0.0f, 0.0f, 6.0f));
  ASSERT_TRUE(game->StepUntil([&] { return M().isGameOver; }, 60 * 3));
  EXPECT_EQ(M().cause(), MissionCause::Complete);
}

TEST_F(Mission, PlayTimeIsCountedOnceAcrossTheOutcomeAndLeaving) {
  Boot({1, 1});
  StartDriving();
  Park();
  const int atOutcome = Stored("GameTime");
  // At the outcome the play time is the span from the mission's start in whole seconds. Leaving
  // must then add only what came after.
  EXPECT_EQ(atOutcome, static_cast<int>(engine::Time::time()) - M().startTime);
  game->StepSeconds(20.0);
  ASSERT_TRUE(ui::ClickByName("CompleteHomeButton"));
  // The loading screen holds the scene for its minimum time before the menu comes.
  game->StepSeconds(4.9);
  EXPECT_EQ(game->activeSceneName(), "GamePlay");
  ASSERT_TRUE(game->StepUntil([&] { return game->activeSceneName() == "MainMenu"; }, 60 * 2));
  const int total = Stored("GameTime");
  EXPECT_GE(total - atOutcome, 24) << "the end screen and the loading time are added once";
  EXPECT_LE(total, static_cast<int>(engine::Time::time())) << "never more than the clock";
}

}  // namespace
}  // namespace trailhead::testing

namespace trailhead::testing {
namespace {

TEST_F(Mission, AJeepParkedInTheLastSecondIsDeliveredThoughTheClockRunsOutWhileUnloading) {
  Boot({1, 0});
  StartDriving();
  const int before = progress::Data_Container::Instance()->Coins();
  PlaceJeep(ParkingSpot() + glm::vec3(0.0f, 0.3f, 0.0f));
  // Being parked is what holds off the time limit, so the clock is cut short only after this flag
  // is set.
  ASSERT_TRUE(game->StepUntil([&] { return M().carController->isParked; }, 10));
  M().timeLeft = 1;  // runs out within a second, inside the 1.5 s of unloading
  ASSERT_TRUE(game->StepUntil([&] { return M().isGameOver; }, 60 * 3));
  EXPECT_EQ(M().cause(), MissionCause::Complete);
  EXPECT_EQ(progress::Data_Container::Instance()->Coins(), before + M().levelInfo->levelReward);
  EXPECT_EQ(Progress(1), 1);
  ASSERT_TRUE(game->StepUntil([&] { return M().missionCompletePanel->activeSelf(); }, 60 * 5));
  EXPECT_FALSE(M().missionFailPanel->activeSelf());
}

// An outcome reached first keeps the level as it ended: no freeze, no end pose, no reward.
TEST_F(Mission, UnloadingDoesNothingOnceTheMissionIsOver) {
  for (const bool failWhileUnloading : {false, true}) {
    SCOPED_TRACE(failWhileUnloading ? "failed while unloading" : "failed before parking");
    Boot({1, 0});
    StartDriving();
    const int before = progress::Data_Container::Instance()->Coins();
    if (failWhileUnloading) {
      PlaceJeep(ParkingSpot() + glm::vec3(0.0f, 0.3f, 0.0f));
      ASSERT_TRUE(game->StepUntil([&] { return M().carController->isParked; }, 10));
      // A third of the 1.5 s of unloading has passed, so the failure arrives while the unloading
      // is still pending.
      game->StepSeconds(0.5);
      M().MissionFail(0);
    } else {
      M().MissionFail(0);
      // Called directly, as if the jeep had parked after the failure. The parking point staying
      // active shows that the call was ignored.
      M().TruckParked();
      game->Step();
      EXPECT_TRUE(M().levelInfo->parkingPoint->activeSelf());
    }
    // Longer than the second of unloading that may remain, so a completion that was not stopped
    // would show up in the checks below. It also covers the delay before the fail panel.
    game->StepSeconds(2.0);
    EXPECT_EQ(M().cause(), MissionCause::Cargo);
    EXPECT_FALSE(Jeep().GetComponent<physics::Rigidbody>()->isKinematic()) << "not frozen";
    EXPECT_TRUE(M().rccCamera->enabled()) << "the camera was not taken to the end pose";
    EXPECT_EQ(progress::Data_Container::Instance()->Coins(), before);
    EXPECT_EQ(Progress(1), 0);
    EXPECT_TRUE(M().missionFailPanel->activeSelf());
    EXPECT_FALSE(M().missionCompletePanel->activeSelf());
    game.reset();
  }
}

TEST_F(Mission, TripleRewardPaysOnceAndOnlyAfterACompletedMission) {
  enum class End { Completed, Failed, Running };
  const struct {
    const char* what;
    End end;
    int callbacks;
    int paid;  // in rewards, beyond the completion's own
  } cases[] = {
      {"completed, one callback", End::Completed, 1, 2},
      {"completed, the callback repeated", End::Completed, 3, 2},
      {"failed, a stale triple purpose", End::Failed, 1, 0},
      {"still driving", End::Running, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Boot({0, 0});
    StartDriving();
    M().levelInfo->levelReward = 200;
    if (c.end == End::Completed) {
      Park();
      ASSERT_TRUE(game->StepUntil([&] { return M().endScreenDone(); }, 60 * 15));
    } else if (c.end == End::Failed) {
      M().MissionFail(0);
      game->StepSeconds(1.5);
    }
    const int balance = progress::Data_Container::Instance()->Coins();
    const std::string shownReward = M().levelCompleteRewardText->text;
    for (int i = 0; i < c.callbacks; ++i) {
      // Set again before each callback, so that every repeat arrives as a full triple request and
      // the mission itself has to turn it down.
      progress::Data_Container::currentRewardedAdId = 2;
      progress::Data_Container::Instance()->RewardedAdWatched();
      game->Step();
    }
    // Two further rewards of 200 make 400 for the completed cases, however many callbacks arrive.
    EXPECT_EQ(progress::Data_Container::Instance()->Coins(), balance + c.paid * 200);
    EXPECT_EQ(M().levelCompleteRewardText->text, c.paid > 0 ? "600" : shownReward);
    EXPECT_EQ(M().tripleRewardButton->interactable, c.paid == 0);
    game.reset();
  }
}

TEST_F(Mission, ASkipRewardSkipsOneLevelHoweverOftenItArrives) {
  ContentCopy content;
  // Six levels leave room for a wrong result: three skips from level 1 would reach 4, which
  // exists, so the end of the list cannot hide repeated skipping.
  content.RepeatFirstLevel(0, 6);
  Boot({0, 1, &content});
  progress::DatabaseManager::instance->SetModeLevelsUnlocked(0, 1);
  M().MissionFail(0);
  for (int i = 0; i < 3; ++i) {
    progress::Data_Container::currentRewardedAdId = 1;
    progress::Data_Container::Instance()->RewardedAdWatched();
    game->Step();
  }
  EXPECT_EQ(Progress(0), 2);
  EXPECT_EQ(progress::PlayerPrefsHandler::CurrentLevel(), 2);
  ASSERT_TRUE(
      game->StepUntil([&] { return game->activeSceneName() != "GamePlay" || !Manager(); }, 60 * 8));
  // The new mission has the same scene name as the old one, so the test first waits for the old
  // controller to go and then for a new one to register.
  ASSERT_TRUE(game->StepUntil([&] { return Manager() != nullptr; }, 60 * 8));
  EXPECT_EQ(game->activeSceneName(), "GamePlay");
  EXPECT_EQ(progress::PlayerPrefsHandler::CurrentLevel(), 2);
}

// The lifetime total gets each mission coin once, in the frame the wallet gets it.
TEST_F(Mission, EarningsAreStoredWithTheRewardAndATripleAddsItsPayoutOnce) {
  enum class Triple { None, DuringCountUp, AfterTheScreen };
  const struct {
    const char* what;
    Triple triple;
    int storedBefore;  // "GameEarnings"
    int claimed5;      // "Achievement5Claimed"
    int atCompletion, atEnd, afterTriple;
    int available5;
  } cases[] = {
      {"no triple", Triple::None, 0, 0, 200, 200, 200, 0},
      {"triple while counting up", Triple::DuringCountUp, 0, 0, 200, 600, 600, 0},
      {"triple after the screen", Triple::AfterTheScreen, 0, 0, 200, 200, 600, 0},
      {"reaches the achievement", Triple::None, 49900, 0, 50100, 50100, 50100, 1},
      {"achievement claimed", Triple::AfterTheScreen, 7, 1, 7, 7, 7, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Boot({0, 0});
    // Written straight after the boot, so that completion adds to this total.
    game->game().store().SetInt("GameEarnings", c.storedBefore);
    if (c.claimed5 != 0) game->game().store().SetInt("Achievement5Claimed", c.claimed5);
    StartDriving();
    M().levelInfo->levelReward = 200;
    Park();
    EXPECT_EQ(Stored("GameEarnings"), c.atCompletion) << "in the frame the coins are paid";
    EXPECT_EQ(Stored("Achievement5Available"), c.available5);
    auto triple = [&] {
      progress::Data_Container::currentRewardedAdId = 2;
      progress::Data_Container::Instance()->RewardedAdWatched();
    };
    if (c.triple == Triple::DuringCountUp) {
      // The panel is up but the count is not finished, so the triple lands in the middle of the
      // count-up.
      ASSERT_TRUE(game->StepUntil([&] { return M().missionCompletePanel->activeSelf(); }, 60 * 5));
      triple();
      EXPECT_EQ(Stored("GameEarnings"), c.atEnd) << "in the frame the triple pays";
    }
    ASSERT_TRUE(game->StepUntil([&] { return M().endScreenDone(); }, 60 * 15));
    EXPECT_EQ(Stored("GameEarnings"), c.atEnd);
    if (c.triple == Triple::AfterTheScreen) triple();
    EXPECT_EQ(Stored("GameEarnings"), c.afterTriple);
    game.reset();
  }
}

TEST_F(Mission, AQuitDuringTheCompletionScreenKeepsTheEarnings) {
  TempDir data;
  // A directory owned by the test stays after the game is destroyed, so the store can be opened
  // again.
  dataDir = data.str();
  Boot({0, 0});
  StartDriving();
  M().levelInfo->levelReward = 200;
  Park();
  game->StepSeconds(1.0);
  ASSERT_FALSE(M().endScreenDone());
  game.reset();  // the player quits before the count-up ends

  std::string error;
  // Opened afresh after the game has gone, so the values come from what was saved and not from the
  // game's memory.
  auto store = store::KeyValueStore::Open(data.path() / "store.db", &error);
  ASSERT_NE(store, nullptr) << error;
  EXPECT_EQ(store->GetInt("Coins", 0), 200);
  EXPECT_EQ(store->GetInt("GameEarnings", 0), 200);
}

// Like the Next button under it, the key does nothing while the loading screen is up.
TEST_F(Mission, TheNextKeyIsHeldBackByTheLoadingScreen) {
  ContentCopy content;
  content.RepeatFirstLevel(0, 6);
  // A second press that got through would try level 2. At progress 1 that level is locked and the
  // player would land in the menu; at progress 5 it is open and the stored level would become 2.
  const struct { int progress; } cases[] = {{1}, {5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    Boot({0, 0, &content});
    progress::DatabaseManager::instance->SetModeLevelsUnlocked(0, c.progress);
    ui::PressKey(SDL_SCANCODE_N);
    ASSERT_TRUE(M().loadingPanel->activeSelf());
    EXPECT_EQ(progress::PlayerPrefsHandler::CurrentLevel(), 1);
    ui::PressKey(SDL_SCANCODE_N);
    EXPECT_EQ(progress::PlayerPrefsHandler::CurrentLevel(), 1);
    // The same scene is loaded again, so the controller must vanish and return before the results
    // are read.
    ASSERT_TRUE(game->StepUntil([&] { return !Manager(); }, 60 * 8));
    ASSERT_TRUE(game->StepUntil([&] { return Manager() != nullptr; }, 60 * 8));
    EXPECT_EQ(game->activeSceneName(), "GamePlay") << "not sent to the menu";
    EXPECT_EQ(progress::PlayerPrefsHandler::CurrentLevel(), 1);
    game.reset();
  }
}

// Each step of the typewriter adds one whole character, however many bytes it takes.
TEST_F(Mission, TheObjectiveIsTypedOneCharacterAtATime) {
  const std::string objective = "Über die Brücke – 5 km → Ziel ✓";  // 31 characters, 39 bytes
  std::vector<std::string> characters;
  for (const char byte : objective) {
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx. Any other byte
    // opens a new entry, and these are added to the current one. "✓" is E2 9C 93: E2 opens the
    // entry, 9C and 93 join it.
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) characters.emplace_back();
    characters.back() += byte;
  }
  ASSERT_EQ(characters.size(), 31u);
  Boot({0, 0});
  // Replaced while the intro still runs, because typing starts from this text once the objective
  // screen is up.
  M().levelInfo->objective = objective;
  ReachObjective();
  // Typing is timed from the frame the screen opens: 30 frames of waiting plus 2 for each of 31
  // characters gives 92.
  const int typingFrom = engine::Time::frameCount();
  const std::vector<std::string> shown =
      Record(*game, M().writeText, [&] { return M().writeText->text == objective; });
  // The label starts empty, so 32 values are expected for 31 characters. A step that showed half a
  // character would appear as an extra entry.
  std::vector<std::string> expected{""};
  std::string prefix;
  for (const std::string& character : characters) expected.push_back(prefix += character);
  EXPECT_EQ(shown, expected);
  // Half a second, then two frames per character.
  EXPECT_NEAR(engine::Time::frameCount() - typingFrom, 30 + 2 * static_cast<int>(characters.size()),
              2);
}

}  // namespace
}  // namespace trailhead::testing
