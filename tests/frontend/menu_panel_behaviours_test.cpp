/*
 * Checks small menu components one at a time, each wired through its public fields to bare
 * objects. The mode title and the display switch respond as their panel is turned on or off, so
 * most of their checks need no frame. The name follower, the lock badge and the spinner are
 * checked after frames have run, because they track a value or the clock. Results are read from
 * label texts, image alphas and active flags.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "frontend/display_switch.h"
#include "frontend/loading_spinner.h"
#include "frontend/mode_title.h"
#include "frontend/vehicle_lock_badge.h"
#include "frontend/vehicle_name_follower.h"
#include "frontend/vehicle_selection.h"
#include "platform/engine/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/player_prefs_handler.h"
#include "tests/frontend/selection_fixture.h"

namespace trailhead::testing {
namespace {

using MenuPanelBehaviours = SelectionTest;

TEST_F(MenuPanelBehaviours, ModeTitleNamesTheStoredModeEachTimeItsPanelOpens) {
  // The panel starts hidden so that the title and its names are in place before the first opening.
  engine::GameObject& panel = Hidden("LevelSelectionPanel");
  ui::Text& title = engine::GameObject::Create("Title", &panel).AddComponent<ui::Text>();
  title.text = "JUNGLE";
  auto& modeTitle = panel.AddComponent<frontend::ModeTitle>();
  modeTitle.title = &title;
  modeTitle.titles = {"JUNGLE", "DESERT", "SNOW"};

  // The stored mode is an index into titles, so 2 gives "SNOW". The order of the cases matters:
  // mode 3 is past the three names and comes right after mode 1, which is why "DESERT" is expected
  // to stay.
  struct Case {
    int mode;
    std::string expected;
  };
  // A mode without a name leaves the last one up rather than blanking the title.
  for (const Case& c :
       std::vector<Case>{{2, "SNOW"}, {1, "DESERT"}, {3, "DESERT"}, {0, "JUNGLE"}}) {
    // Remembers the text so the check after storing the mode proves that storing alone changes
    // nothing.
    const std::string before = title.text;
    progress::PlayerPrefsHandler::CurrentMode(c.mode);
    EXPECT_EQ(title.text, before) << "not before the panel opens";
    panel.SetActive(true);
    EXPECT_EQ(title.text, c.expected) << "mode " << c.mode;
    // Closes the panel again, so that the next case's activation is a real opening and not a call
    // on an already active object.
    panel.SetActive(false);
  }
}

TEST_F(MenuPanelBehaviours, DisplaySwitchShowsTheDisplayOnlyWhileItsPanelIsShown) {
  engine::GameObject& display = Hidden("VehicleDisplay");
  engine::GameObject& panel = Hidden("VehicleSelectionPanel");
  panel.AddComponent<frontend::DisplaySwitch>().display = &display;
  EXPECT_FALSE(display.activeSelf()) << "a hidden panel keeps its display off";

  panel.SetActive(true);
  EXPECT_TRUE(display.activeSelf());
  panel.SetActive(false);
  EXPECT_FALSE(display.activeSelf());
  panel.SetActive(true);
  EXPECT_TRUE(display.activeSelf()) << "every time it opens";
  // The panel is destroyed while still shown, without being hidden first, so the display has to go
  // off through the teardown itself. The check waits one frame for the destruction to be carried
  // out.
  engine.Destroy(panel);
  Frames(1);
  EXPECT_FALSE(display.activeSelf()) << "closing the scene's panel for good";
}

TEST_F(MenuPanelBehaviours, VehicleNameFollowsTheJeepOnDisplay) {
  // The selection's own hooks stay out of the way: only its index matters here.
  auto& selection = Hidden("VehicleSelectionPanel").AddComponent<frontend::VehicleSelection>();
  engine::GameObject& name = engine::GameObject::Create("VehicleName");
  ui::Text& label = name.AddComponent<ui::Text>();
  auto& follower = name.AddComponent<frontend::VehicleNameFollower>();
  follower.selection = &selection;
  follower.label = &label;
  // Names exist for indices 0 and 1 only, which makes 2 the first index without one.
  follower.names = {"Trail Jeep", "Dune Buggy"};

  Frames(1);
  EXPECT_EQ(label.text, "Trail Jeep");
  // The index is written directly instead of through Next(), so the follower has nothing but the
  // field's value to notice on the next frame.
  selection.currentVehicle = 1;
  Frames(1);
  EXPECT_EQ(label.text, "Dune Buggy");
  selection.currentVehicle = 2;
  Frames(1);
  EXPECT_EQ(label.text, "Dune Buggy") << "an index without a name keeps the last one";
}

// The badge is up exactly while the jeep on display is for sale, and names its price.
TEST_F(MenuPanelBehaviours, LockBadgeShowsWhileTheJeepOnDisplayIsForSale) {
  auto& selection = Hidden("VehicleSelectionPanel").AddComponent<frontend::VehicleSelection>();
  engine::GameObject& buy = engine::GameObject::Create("BuyButton");
  selection.buyButton = &buy;
  // Prices are indexed by vehicle. 6000 needs one thousands separator and 1250000 needs two, so
  // the grouping is checked for both lengths.
  selection.prices = {0, 6000, 1250000};
  engine::GameObject& badge = engine::GameObject::Create("LockBadge");
  ui::Text& price = engine::GameObject::Create("LockPriceText").AddComponent<ui::Text>();
  auto& follow = engine::GameObject::Create("View").AddComponent<frontend::VehicleLockBadge>();
  follow.selection = &selection;
  follow.badge = &badge;
  follow.priceLabel = &price;
  struct Case {
    int vehicle;
    bool forSale;
    const char* price;
  };
  // Vehicle 0 comes second on purpose: the label already reads "6,000" from vehicle 1, so finding
  // it unchanged shows that an owned jeep does not overwrite it with its price of 0.
  for (const Case c :
       {Case{1, true, "6,000"}, Case{0, false, "6,000"}, Case{2, true, "1,250,000"}}) {
    SCOPED_TRACE(c.vehicle);
    selection.currentVehicle = c.vehicle;
    // The selection's panel is hidden, so the test sets the buy button itself; the badge is
    // expected to match that button.
    buy.SetActive(c.forSale);
    Frames(1);
    EXPECT_EQ(badge.activeSelf(), c.forSale);
    EXPECT_EQ(price.text, c.price) << "an owned jeep leaves the label as it was";
  }
}

TEST_F(MenuPanelBehaviours, LoadingSpinnerRunsItsBrightDotClockwiseOnRealTime) {
  engine::GameObject& ring = engine::GameObject::Create("Spinner");
  auto& spinner = ring.AddComponent<frontend::LoadingSpinner>();
  std::vector<ui::Image*> dots;
  for (int i = 0; i < 4; ++i) {
    dots.push_back(&engine::GameObject::Create("Dot", &ring).AddComponent<ui::Image>());
    spinner.dots.emplace_back(dots.back());
  }
  // Four dots per second times frames of 0.25 s moves the bright dot by exactly one position per
  // frame.
  spinner.dotsPerSecond = 4.0f;
  // Finds the index of the dot with the highest alpha; on a tie the lowest index wins.
  const auto brightest = [&] {
    std::size_t best = 0;
    for (std::size_t i = 1; i < dots.size(); ++i)
      if (dots[i]->color.a > dots[best]->color.a) best = i;
    return best;
  };

  // With a time scale of 0 scaled time stands still, so any movement must come from unscaled time.
  engine::Time::SetTimeScale(0.0f);
  Frames(1, 0.25);
  // The starting dot is read, not assumed; later checks count from it and wrap around after the
  // fourth dot.
  const std::size_t first = brightest();
  Frames(1, 0.25);
  EXPECT_EQ(brightest(), (first + 1) % dots.size()) << "a paused game still shows it turning";
  Frames(1, 0.25);
  EXPECT_EQ(brightest(), (first + 2) % dots.size());
  for (const ui::Image* dot : dots) {
    EXPECT_GE(dot->color.a, 0.2f) << "the tail fades but never vanishes";
    EXPECT_LE(dot->color.a, 1.0f);
  }
  // The time scale is static, so it is put back for the tests that follow.
  engine::Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace trailhead::testing
