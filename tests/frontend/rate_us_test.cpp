/*
 * Plays the rating popup through on a started menu: open it, tap stars, then leave by RATE or NOT
 * NOW. Frames are stepped to bring on the delayed outcome, which shows in the popup's active flags
 * and in the addresses the menu fixture records. Looped cases share one popup, so each must end
 * with it closed.
 */
#include <gtest/gtest.h>

#include "tests/frontend/menu_fixture.h"

namespace trailhead::testing {
namespace {

class RateUsTest : public MenuTest {
 protected:
  // The popup exists only once the scene is built, so the menu is opened before any test body
  // runs.
  RateUsTest() { OpenMenuAndStart(); }
  void Open() { rateUs->gameObject().SetActive(true); }
  bool Showing() const { return rateUs->gameObject().activeSelf(); }
  int StarsShown() const {
    int shown = 0;
    for (const auto& star : rateUs->stars) shown += Shown(star.get()) ? 1 : 0;
    return shown;
  }
  // Checks positions as well as the count: for n = 2, stars 0 and 1 must be on and 2 to 4 off, so
  // a gap fails.
  bool OnlyFirstStarsShown(int n) const {
    for (std::size_t i = 0; i < rateUs->stars.size(); ++i) {
      if (Shown(rateUs->stars[i].get()) != (static_cast<int>(i) < n)) return false;
    }
    return true;
  }
};

TEST_F(RateUsTest, TheOutcomeFollowsTwoSecondsAfterRatingAndOnlyHighRatingsOpenTheStore) {
  struct Case {
    int stars;
    int changedTo;  // a star tapped after RATE, which must not change the outcome
    bool opensStore;
  };
  // Ratings 3 and 4 sit on either side of the store threshold, and each is followed by a tap that
  // would flip the outcome if it still counted.
  const Case cases[] = {{3, 5, false}, {4, 1, true}, {5, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    opened.clear();
    Open();
    rateUs->StarClicked(c.stars);
    rateUs->RateUsButtonClicked();
    EXPECT_TRUE(Shown(rateUs->thanksToRateUsWindow.get()));
    rateUs->StarClicked(c.changedTo);
    Frames(110);  // 1.83 s
    EXPECT_TRUE(Showing());
    EXPECT_TRUE(opened.empty());
    // Brings the total to 125 frames, about 2.08 s, just past the two seconds.
    Frames(15);
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(Shown(rateUs->thanksToRateUsWindow.get()));
    if (c.opensStore) {
      ASSERT_FALSE(opened.empty());
      EXPECT_EQ(opened,
                std::vector<std::string>{
                    "https://play.google.com/store/apps/details?id=com.example.trailhead"})
          << "a desktop opens the store's web page, once";
    } else {
      EXPECT_TRUE(opened.empty());
    }
    EXPECT_FALSE(Clicked());
  }
}

TEST_F(RateUsTest, ANewChoiceReplacesTheOldAndEveryOpeningStartsEmpty) {
  Open();
  EXPECT_EQ(StarsShown(), 0);
  EXPECT_FALSE(Shown(rateUs->rateUsButton.get()));
  EXPECT_TRUE(Shown(rateUs->notNowButton.get())) << "the way out is there from the start";
  rateUs->StarClicked(5);
  // Lowering the rating from 5 to 2 must switch three filled stars off again.
  rateUs->StarClicked(2);
  EXPECT_TRUE(OnlyFirstStarsShown(2));
  EXPECT_EQ(rateUs->givenStars, 2);
  EXPECT_TRUE(Shown(rateUs->rateUsButton.get()));
  EXPECT_TRUE(Shown(rateUs->notNowButton.get()));

  rateUs->NotNowButtonClicked();
  EXPECT_FALSE(Showing());
  Open();
  EXPECT_EQ(StarsShown(), 0);
  EXPECT_EQ(rateUs->givenStars, 0);
  EXPECT_FALSE(Shown(rateUs->rateUsButton.get()));
  EXPECT_TRUE(Shown(rateUs->notNowButton.get()));
}

// NOT NOW leaves the popup at any point before RATE, with or without stars, and opens nothing.
TEST_F(RateUsTest, NotNowLeavesBeforeAndAfterAStarWithoutOpeningTheStore) {
  for (const int stars : {0, 2, 5}) {
    SCOPED_TRACE(stars);
    Open();
    if (stars > 0) rateUs->StarClicked(stars);
    ASSERT_TRUE(Shown(rateUs->notNowButton.get()));
    rateUs->NotNowButtonClicked();
    EXPECT_FALSE(Showing());
    // 150 frames are 2.5 s, longer than the delay after RATE, so an outcome that was wrongly
    // scheduled would have shown by now.
    Frames(150);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(Clicked());
  }
}

}  // namespace
}  // namespace trailhead::testing
