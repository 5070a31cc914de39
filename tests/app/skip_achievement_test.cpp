/*
 * Boots the game on a store that already has ten levels open, carries the frontier from 10 to 14
 * with four skip rewards, then finishes the mission at 14 by setting the vehicle on its parking
 * point. The stored counters are read back after each skip, so a failure names the level where the
 * chain broke. Order matters: the store is seeded before the game boots, and each skip waits for
 * the next mission before the following one starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/level_definition.h"
#include "mission/game_manager.h"
#include "mission/level_info.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/pointer_simulation.h"
#include "progress/data_container.h"
#include "progress/database_manager.h"
#include "progress/player_prefs_handler.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {
namespace {

using mission::GameManager;

// Completions open levels up to 10; from there only the skip video's reward moves the Snow's
// frontier on, one level a skip, and a completion with the frontier at 14 earns achievement 6.
TEST(SkipPath, FourSkipRewardsFromTenAndAMissionAtFourteenEarnTheSixthAchievement) {
  constexpr int Mode = 2;
  const std::string unlocked = "Mode" + std::to_string(Mode) + "LevelsUnlocked";
  std::string error;
  const auto lists = content::LoadLevelLists(TRAILHEAD_SOURCE_CONTENT_DIR, &error);
  ASSERT_TRUE(lists.has_value()) << error;
  const std::vector<std::string>& names = lists->modes[Mode];
  // The loop below looks names up by level + 1, which reaches 14, so fifteen entries are needed.
  ASSERT_EQ(names.size(), 15u);
  TempDir data;
  {
    // The scope lets go of this store handle after the commit, before the game starts on the same
    // directory.
    auto store = store::KeyValueStore::Open(data.path() / "store.db", nullptr);
    ASSERT_NE(store, nullptr);
    store->SetInt(unlocked, 10);
    store->Commit();
  }
  app::Options options;
  options.startScene = "GamePlay";
  options.mode = Mode;
  options.level = 10;
  options.vehicle = 0;
  options.dataDir = data.str();
  TestGame game(options);
  ASSERT_TRUE(game.Boot());
  const auto stored = [&](const std::string& key) { return game.game().store().GetInt(key, 0); };
  ASSERT_TRUE(game.StepUntil([] { return GameManager::instance.get() != nullptr; }, 60 * 5));

  for (int level = 10; level < 14; ++level) {
    SCOPED_TRACE(level);
    GameManager* before = GameManager::instance.get();
    ASSERT_NE(before, nullptr);
    // This is static state shared with the reward code, so it is set again before every RewardUser
    // call.
    progress::Data_Container::currentRewardedAdId = 1;
    before->RewardUser();
    // Both values move together: the first skip takes them from 10 to 11, the last from 13 to 14.
    EXPECT_EQ(stored(unlocked), level + 1);
    EXPECT_EQ(progress::PlayerPrefsHandler::CurrentLevel(), level + 1);
    // The new mission is told by its level: a new controller may reuse the old one's address.
    ASSERT_TRUE(game.StepUntil(
        [&] {
          GameManager* now = GameManager::instance.get();
          return now != nullptr && now->levelInfo &&
                 now->levelInfo->gameObject().name == names[static_cast<std::size_t>(level + 1)];
        },
        60 * 15))
        << "the skip reloads the mission on the next level";
    EXPECT_EQ(stored("Achievement6Available"), 0) << "a skip alone earns nothing";
  }

  // The reference is taken only after the last skip, since each skip brings up a new mission.
  GameManager& mission = *GameManager::instance.get();
  ASSERT_TRUE(game.StepUntil([&] { return mission.objectivePanel->activeSelf(); }, 60 * 30));
  ASSERT_TRUE(ui::ClickByName("StartButton"));
  game.StepSeconds(0.6);
  ASSERT_TRUE(mission.levelInfo->parkingPoint->activeSelf());
  engine::GameObject& jeep = *mission.vehicleObj;
  // Speed is cleared before the move so that the jeep doesn't carry its motion off the parking
  // point.
  jeep.GetComponent<physics::Rigidbody>()->SetVelocity(glm::vec3(0.0f));
  jeep.transform.SetPosition(mission.levelInfo->parkingPoint->transform.position() +
                             glm::vec3(0.0f, 0.3f, 0.0f));
  ASSERT_TRUE(game.StepUntil([&] { return mission.isGameOver; }, 60 * 4));
  EXPECT_EQ(mission.cause(), mission::MissionCause::Complete);
  EXPECT_EQ(stored(unlocked), 14) << "a completion never raises the frontier past 10";
  EXPECT_EQ(stored("Achievement6Available"), 1);
  EXPECT_EQ(stored("Achievement4Available"), 0);
}

}  // namespace
}  // namespace trailhead::testing
