/*
 * Checks how reported gameplay values become per-achievement flags in PlayerPrefs. The table test
 * gives each case a store of its own, seeds the claimed flags, reports one value and compares the
 * whole set of raised flags, so a flag raised by mistake fails just as a missing one does. The
 * fixture test covers the other side: when a measure stops being tracked as claims come in.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engagement/achievement_catalog.h"
#include "tests/foundation/foundation_fixture.h"

namespace trailhead::testing {
namespace {

using engagement::AchievementCatalog;
using engagement::AchievementMeasure;
using store::PlayerPrefs;

// Ids run from 1 to Count inclusive, and only a stored value of exactly 1 counts as raised.
std::set<int> AvailableFlags() {
  std::set<int> raised;
  for (int id = 1; id <= AchievementCatalog::Count; ++id) {
    if (PlayerPrefs::GetInt(AchievementCatalog::AvailableKey(id)) == 1) raised.insert(id);
  }
  return raised;
}

// What each measure raises: totals from their threshold on, the unlock progress and the
// vehicle index only at theirs, and never an achievement already claimed.
TEST(AchievementCatalogTest, AMeasureRaisesExactlyTheUnclaimedAchievementsItReaches) {
  struct Case {
    AchievementMeasure measure;
    int value;
    std::vector<int> claimed;
    std::set<int> raised;
  };
  // At 1500 the play time has passed both 600 and the threshold of 3, so 1 and 3 rise together.
  // Levels unlocked must match exactly: 14 raises 6 but not 4, whose own value of 4 is long past.
  const Case cases[] = {
      {AchievementMeasure::PlayTimeS, 599, {}, {}},
      {AchievementMeasure::PlayTimeS, 600, {}, {1}},
      {AchievementMeasure::PlayTimeS, 1500, {}, {1, 3}},
      {AchievementMeasure::PlayTimeS, 1500, {1}, {3}},
      {AchievementMeasure::VehicleBought, 3, {}, {}},
      {AchievementMeasure::VehicleBought, 4, {}, {2}},
      {AchievementMeasure::ModeLevelsUnlocked, 4, {}, {4}},
      {AchievementMeasure::ModeLevelsUnlocked, 5, {}, {}},
      {AchievementMeasure::ModeLevelsUnlocked, 14, {}, {6}},
      {AchievementMeasure::ModeLevelsUnlocked, 15, {}, {}},
      {AchievementMeasure::ModeLevelsUnlocked, 14, {6}, {}},
      {AchievementMeasure::MissionEarningsCoins, 49999, {}, {}},
      {AchievementMeasure::MissionEarningsCoins, 50000, {}, {5}},
      {AchievementMeasure::MissionEarningsCoins, 90000, {5}, {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string error;
    auto store = store::KeyValueStore::Open(dir.path() / "store.db", &error);
    PlayerPrefs::Bind(store.get());
    for (int id : c.claimed) PlayerPrefs::SetInt(AchievementCatalog::ClaimedKey(id), 1);
    AchievementCatalog::Report(c.measure, c.value);
    EXPECT_EQ(AvailableFlags(), c.raised)
        << "measure " << static_cast<int>(c.measure) << " at " << c.value;
    // PlayerPrefs is reached through static calls, so the binding has to end before this pass
    // destroys its store.
    PlayerPrefs::Bind(nullptr);
  }
}

using AchievementCatalogStore = StoreEngineTest;

TEST_F(AchievementCatalogStore, AMeasureIsTrackedUntilAllItsAchievementsAreClaimed) {
  EXPECT_TRUE(AchievementCatalog::Tracks(AchievementMeasure::MissionEarningsCoins));
  // Claiming 5 leaves the earnings measure with nothing open, while play time still has 3 after 1
  // is claimed.
  AchievementCatalog::RecordClaim(5);
  EXPECT_FALSE(AchievementCatalog::Tracks(AchievementMeasure::MissionEarningsCoins));
  AchievementCatalog::RecordClaim(1);
  EXPECT_TRUE(AchievementCatalog::Tracks(AchievementMeasure::PlayTimeS)) << "3 is still open";
  AchievementCatalog::RecordClaim(7);
  EXPECT_FALSE(PlayerPrefs::HasKey(AchievementCatalog::ClaimedKey(7))) << "not one of the six";
}

}  // namespace
}  // namespace trailhead::testing
