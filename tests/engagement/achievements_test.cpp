/*
 * Follows an achievement from the flag gameplay leaves in PlayerPrefs, through the row built for
 * it, to a claim written back to the store. The fixture wires manager, grid, screen and row
 * factory while the panel is inactive; Open() then activates it and runs a frame, which rows need
 * before their buttons respond. Tests that reopen the panel deactivate it first. The last test
 * needs no engine and checks only the progress figure of each definition.
 */
#include <gtest/gtest.h>

#include "engagement/achievement_element.h"
#include "engagement/achievements_manager.h"
#include "engagement/achievements_screen.h"
#include "engagement/gameplay_achievements.h"
#include "platform/engine/game_object.h"
#include "platform/sdk/achievements.h"
#include "platform/ui/layout_group.h"
#include "tests/foundation/foundation_fixture.h"

namespace trailhead::testing {
namespace {

using engagement::AchievementElement;
using store::PlayerPrefs;

// The achievements panel as the menu has it: a manager pointing at a grid inside the
// (inactive) panel, rows built through a bare factory the first time the panel opens.
class AchievementsTest : public StoreEngineTest {
 protected:
  // The panel is switched off before the screen is added, so opening waits until the grid and the
  // row factory are in place. The factory sets each row's claimButton before handing the row back.
  AchievementsTest() {
    auto& manager =
        engine.CreateObject("Achievements").AddComponent<engagement::AchievementsManager>();
    panel = &engine.CreateObject("AchievementsPanel");
    panel->SetActive(false);
    screen = &panel->AddComponent<engagement::AchievementsScreen>();
    engine::GameObject& grid = engine.CreateObject("Grid", panel);
    manager.achievementsGrid.Reset(&grid.AddComponent<ui::VerticalLayoutGroup>());
    screen->rowFactory = [this](engine::GameObject& parent,
                                const sdk::AchievementDefinition& d) -> sdk::AchievementRowView& {
      engine::GameObject& row = engine.CreateObject("Row" + std::to_string(d.id), &parent);
      auto& element = row.AddComponent<AchievementElement>();
      element.claimButton.Reset(
          &engine.CreateObject("ClaimButton", &row).AddComponent<ui::Button>());
      return element;
    };
  }

  void Open() {
    panel->SetActive(true);
    Frames(1);  // rows start: the claim buttons get their handler
  }
  // Relies on rows standing in the grid in id order: id 3 is index 2. The panel must have been
  // opened once, or at() finds no row and throws.
  AchievementElement& Row(int id) {
    auto rows = engagement::AchievementsScreen::RowsUnder(
        engagement::AchievementsManager::Instance()->achievementsGrid->gameObject());
    return *rows.at(static_cast<std::size_t>(id - 1));
  }
  static bool ButtonShown(const AchievementElement& row) {
    return row.claimButton->gameObject().activeSelf();
  }

  engine::GameObject* panel = nullptr;
  engagement::AchievementsScreen* screen = nullptr;
};

TEST_F(AchievementsTest, AvailableRowClaimsOnceAndStaysClaimed) {
  PlayerPrefs::SetInt("Achievement3Available", 1);
  Open();
  AchievementElement& row = Row(3);
  ASSERT_EQ(row.GetAchievementID(), 3);
  EXPECT_TRUE(row.isUnlocked()) << "the gameplay flag is carried into the package";
  ASSERT_TRUE(ButtonShown(row));
  int claims = 0;
  row.onFirstClaim.AddListener([&](int id) {
    EXPECT_EQ(id, 3);
    ++claims;
  });

  // Goes through the button's own event, so it also proves that the handler was attached during
  // Open(). One click must leave two records, the package's key and the one gameplay reads.
  row.claimButton->onClick.Invoke();
  EXPECT_EQ(claims, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("isAchievementClaimed3"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Achievement3Claimed"), 1) << "the gameplay stops tracking it";
  EXPECT_FALSE(ButtonShown(row));

  // Calls the row directly, past the hidden button, so the refusal has to come from the row's own
  // state.
  row.OnAchivementClaimed();
  EXPECT_EQ(claims, 1) << "a second claim never reaches the wallet";
  panel->SetActive(false);
  Open();
  EXPECT_FALSE(ButtonShown(row)) << "reopening keeps a claimed row's button hidden";
}

TEST_F(AchievementsTest, LockedRowsOfferNoClaim) {
  PlayerPrefs::SetInt("Achievement1Available", 1);
  Open();
  for (int id = 2; id <= engagement::GameplayAchievementCount; ++id) {
    EXPECT_FALSE(ButtonShown(Row(id))) << id;
    EXPECT_EQ(PlayerPrefs::GetInt("Achievement" + std::to_string(id) + "Claimed"), 0);
  }
  EXPECT_TRUE(ButtonShown(Row(1)));
  // Raised while the panel is still open; the close and reopen below is what makes the rows read
  // it.
  PlayerPrefs::SetInt("Achievement6Available", 1);
  panel->SetActive(false);
  Open();
  EXPECT_TRUE(ButtonShown(Row(6))) << "a flag raised since the last visit shows on reopening";
}

TEST(GameplayAchievementsTest, ProgressMeasuresWhatEachAsks) {
  TempDir dir;
  std::string error;
  auto store = store::KeyValueStore::Open(dir.path() / "store.db", &error);
  PlayerPrefs::Bind(store.get());
  PlayerPrefs::SetInt("GameTime", 700);
  PlayerPrefs::SetInt("GameEarnings", 1234);
  PlayerPrefs::SetInt("Mode1LevelsUnlocked", 5);
  PlayerPrefs::SetInt("Vehicle4", 1);
  // Indexed by id - 1. Ids 1 and 3 share the 700 of GameTime, 4 and 6 share the 5 unlocked levels,
  // 5 reads the earnings, and 2 gives 1 because Vehicle4 is set.
  const int expected[] = {700, 1, 700, 5, 1234, 5};
  for (const sdk::AchievementDefinition& d : engagement::GameplayAchievementDefinitions())
    EXPECT_EQ(engagement::GameplayProgress(d), expected[d.id - 1]) << d.title;
  PlayerPrefs::Bind(nullptr);
}

}  // namespace
}  // namespace trailhead::testing
