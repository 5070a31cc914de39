/*
 * Exercises the jeep selection panel from opening to purchase. Activating the panel reads
 * ownership from the store, Next and Previous move the index and refresh model and buttons, and
 * BuyVehicle settles coins, ownership and the notice. Stored values, the wallet and the panel's
 * own index all carry over between openings, so looped cases reset what they depend on by hand.
 * Values that an opening should see have to be stored before Open() is called.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frontend/store.h"
#include "frontend/vehicle_selection.h"
#include "platform/store/player_prefs.h"
#include "tests/frontend/selection_fixture.h"

namespace trailhead::testing {
namespace {
using frontend::VehicleSelection;
using store::PlayerPrefs;

// Five jeeps as the menu authors them: buttons in their first-opening state, one hidden model
// each, three stat bars and the price caption.
class VehicleSelectionTest : public SelectionTest {
 protected:
  // The panel is hidden before the component is added, so nothing counts as an opening until every
  // field below is set and a test calls Open().
  VehicleSelectionTest() {
    panel = &Hidden("VehicleSelectionPanel");
    selection = &panel->AddComponent<VehicleSelection>();
    // Prices, stats and models are parallel lists indexed by vehicle, so each needs five entries;
    // adding a jeep means extending them all.
    selection->prices = {0, 1000, 2000, 3000, 5000};
    selection->race = {0.2f, 0.8f, 0.5f, 0.6f, 1.0f};
    selection->brake = {0.3f, 0.4f, 0.5f, 0.6f, 0.9f};
    selection->handling = {0.4f, 0.6f, 0.5f, 0.6f, 0.7f};
    for (int i = 0; i < 5; ++i) selection->vehicles.emplace_back(&Hidden("Model", panel));
    selection->selectButton = &engine::GameObject::Create("SelectButton", panel);
    selection->buyButton = &Hidden("BuyButton", panel);
    selection->nextButton = &engine::GameObject::Create("VehicleNextButton", panel);
    selection->prevButton = &engine::GameObject::Create("VehiclePrevButton", panel);
    selection->priceText = &engine::GameObject::Create("PriceText", panel).AddComponent<ui::Text>();
    selection->raceFillBar = &Bar("RaceFillBar");
    selection->brakeFillBar = &Bar("BrakeFillBar");
    selection->handlingFillBar = &Bar("HandlingFillBar");
    // These panels are not children of the selection panel, so hiding it does not hide them with
    // it.
    selection->notEnoughCashPanel = &Hidden("NotEnoughCashPanel");
    selection->levelSelectionPanel = &Hidden("LevelSelectionPanel");
    selection->mainPanel = &Hidden("MainPanel");
    selection->storePanel = &Hidden("StorePanel");
  }

  // Creates an empty stat bar under the panel. The glide test relies on the zero: its first frame
  // expects 0.2 * 0.05 = 0.01 on the race bar.
  ui::Image& Bar(const char* name) {
    auto& bar = engine::GameObject::Create(name, panel).AddComponent<ui::Image>();
    bar.fillAmount = 0.0f;
    return bar;
  }
  void Open() { panel->SetActive(true); }
  // Moves forward only, and does nothing if the index is already at or past the target. The target
  // must not exceed 4: Next() stops at the last jeep, so a higher one would loop forever.
  void StepTo(int vehicle) {
    while (selection->currentVehicle < vehicle) selection->Next();
  }
  // Returns every visible model, so a test comparing it with one index also catches a previous
  // model that was left on.
  std::vector<int> ShownModels() const {
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i)
      if (Shown(selection->vehicles[static_cast<size_t>(i)])) shown.push_back(i);
    return shown;
  }

  engine::GameObject* panel = nullptr;
  VehicleSelection* selection = nullptr;
};

TEST_F(VehicleSelectionTest, FreshInstallStepsThroughTheJeepsWithinBounds) {
  Open();
  EXPECT_EQ(ShownModels(), std::vector<int>{0});
  EXPECT_FALSE(Shown(selection->prevButton));
  // The button is hidden here, but the method is called directly, so the lower bound has to hold
  // in Previous() itself. The same is done with Next() at the last jeep.
  selection->Previous();
  EXPECT_EQ(selection->currentVehicle, 0);

  selection->Next();
  EXPECT_EQ(ShownModels(), std::vector<int>{1});
  EXPECT_TRUE(Shown(selection->buyButton));
  EXPECT_FALSE(Shown(selection->selectButton));
  EXPECT_EQ(selection->priceText->text, "Buy: 1000");
  EXPECT_TRUE(Shown(selection->prevButton));

  StepTo(4);
  EXPECT_FALSE(Shown(selection->nextButton));
  EXPECT_EQ(selection->priceText->text, "Buy: 5000");
  selection->Next();
  EXPECT_EQ(selection->currentVehicle, 4);
  EXPECT_EQ(ShownModels(), std::vector<int>{4});

  while (selection->currentVehicle > 0) selection->Previous();
  EXPECT_FALSE(Shown(selection->prevButton));
  EXPECT_TRUE(Shown(selection->nextButton));
  EXPECT_TRUE(Shown(selection->selectButton)) << "vehicle 0 is owned";
  EXPECT_FALSE(Shown(selection->buyButton));
}

TEST_F(VehicleSelectionTest, OwnershipComesFromTheStoreButTheFirstJeepIsAlwaysOwned) {
  // Jeep 0 is explicitly stored as not owned, yet it must come out unlocked; jeep 2 shows that a
  // stored 1 is honoured for the others.
  PlayerPrefs::SetInt("Vehicle0", 0);
  PlayerPrefs::SetInt("Vehicle2", 1);
  Open();
  EXPECT_EQ(selection->vehiclesUnlocked, (std::vector<bool>{true, false, true, false, false}));
  StepTo(2);
  EXPECT_TRUE(Shown(selection->selectButton));
  EXPECT_FALSE(Shown(selection->buyButton));
}

TEST_F(VehicleSelectionTest, BuyingPaysThePriceOnlyWhenTheCoinsCoverIt) {
  struct Case {
    const char* what;
    int vehicle;
    int coins;
    int claimed;  // "Achievement2Claimed"; -1: absent
    bool bought;
    int available;  // "Achievement2Available" afterwards; -1: absent
  };
  // The pairs sit on the edge of the price: 1000 coins buy jeep 1 and leave 0, while 999 buy
  // nothing; 4999 is one short for jeep 4. Only buying jeep 4 makes the achievement available, and
  // only if its claim is absent or stored as 0.
  const Case cases[] = {
      {"exact price", 1, 1000, -1, true, -1},
      {"one coin short", 1, 999, -1, false, -1},
      {"vehicle 4, first time", 4, 6000, -1, true, 1},
      {"vehicle 4, claimed already", 4, 6000, 1, true, -1},
      {"vehicle 4, claim stored as 0", 4, 6000, 0, true, 1},
      {"vehicle 4, short", 4, 4999, -1, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Wipes the store first, since the claim written next would otherwise be lost, and ownership
    // from the case before would remain.
    store->DeleteAll();
    if (c.claimed >= 0) PlayerPrefs::SetInt("Achievement2Claimed", c.claimed);
    // Setting the index directly skips the model swap that stepping does, so the models are
    // switched off by hand. The panel is then hidden so that Open() is a real activation that
    // reads the store again.
    selection->currentVehicle = 0;
    for (auto& model : selection->vehicles) model->SetActive(false);
    panel->SetActive(false);
    Open();
    StepTo(c.vehicle);
    // Sets the balance outright instead of adding to it, so coins left by the previous case do not
    // matter.
    wallet->Coins(c.coins);
    // A case that fell short leaves the notice up, which would spoil the check in the next one.
    selection->notEnoughCashPanel->SetActive(false);

    selection->BuyVehicle();
    const int price = selection->prices[static_cast<size_t>(c.vehicle)];
    EXPECT_EQ(wallet->Coins(), c.bought ? c.coins - price : c.coins);
    EXPECT_EQ(PlayerPrefs::GetInt("Vehicle" + std::to_string(c.vehicle)), c.bought ? 1 : 0);
    EXPECT_EQ(selection->vehiclesUnlocked[static_cast<size_t>(c.vehicle)], c.bought);
    EXPECT_EQ(Shown(selection->selectButton), c.bought);
    EXPECT_EQ(Shown(selection->buyButton), !c.bought);
    EXPECT_EQ(Shown(selection->notEnoughCashPanel), !c.bought);
    // The default of -1 tells a key that was never written apart from one stored as 0.
    EXPECT_EQ(PlayerPrefs::GetInt("Achievement2Available", -1), c.available);
  }
}

// The panel reads ownership each time it opens, so the buttons it shows must come from that
// reading, not from the visit before: a jeep the daily calendar gave meanwhile is selectable.
TEST_F(VehicleSelectionTest, OpeningShowsTheButtonsOfTheJeepOnDisplayAsOwnedNow) {
  const struct {
    const char* what;
    int vehicle;
    // The index counts from zero, so calendar day 3 is index 2.
    int calendarDay;  // day index claimed while the panel was closed; -1: none
    bool owned;
  } cases[] = {
      {"calendar day 3 gives jeep 1", 1, 2, true},
      {"calendar day 6 gives jeep 2", 2, 5, true},
      {"a coin day leaves jeep 1 locked", 1, 0, false},
      {"nothing claimed", 3, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store->DeleteAll();
    Open();
    StepTo(c.vehicle);
    // Makes sure BUY was really showing before the panel closed; otherwise a select button after
    // reopening would prove nothing.
    ASSERT_TRUE(Shown(selection->buyButton));
    selection->Back();
    // A marker no price can produce: if the jeep is still locked, the caption must be rewritten by
    // the opening and not merely left from the last visit.
    selection->priceText->text = "stale";
    if (c.calendarDay >= 0) progress::Data_Container::DailyRewardCallBack(c.calendarDay, 0);

    Open();
    EXPECT_EQ(Shown(selection->selectButton), c.owned);
    EXPECT_EQ(Shown(selection->buyButton), !c.owned);
    if (!c.owned) {
      EXPECT_EQ(selection->priceText->text,
                "Buy: " + std::to_string(selection->prices[static_cast<size_t>(c.vehicle)]));
    }
    while (selection->currentVehicle > 0) selection->Previous();
    // The index has been walked back to 0 because StepTo() only goes forward, and the next case
    // may want a lower jeep than this one.
    selection->Back();
  }
}

// Whatever the buttons show, an owned jeep is never sold again.
TEST_F(VehicleSelectionTest, BuyingAJeepThatIsAlreadyOwnedTakesNothing) {
  const struct {
    const char* what;
    int vehicle;
    bool ownedBeforeOpening;  // else it becomes owned while the panel shows BUY
  } cases[] = {
      {"the first jeep", 0, true},
      {"jeep 1 owned while the panel shows BUY", 1, false},
      {"jeep 4 owned while the panel shows BUY", 4, false},
      {"jeep 3 bought on an earlier visit", 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store->DeleteAll();
    const std::string key = "Vehicle" + std::to_string(c.vehicle);
    // Jeep 0 needs no key, as it is owned whatever the store says.
    if (c.ownedBeforeOpening && c.vehicle != 0) PlayerPrefs::SetInt(key, 1);
    selection->currentVehicle = 0;
    for (auto& model : selection->vehicles) model->SetActive(false);
    panel->SetActive(false);
    Open();
    StepTo(c.vehicle);
    // Ownership changes behind the open panel, after it has read the store and put up BUY. The
    // purchase therefore has to notice the stored value at the moment of the press.
    if (!c.ownedBeforeOpening) PlayerPrefs::SetInt(key, 1);
    // More than any price in the list, so an unchanged balance cannot be explained by a lack of
    // coins.
    wallet->Coins(100000);
    int coinWrites = 0;
    // Added after the balance is set, so that write is not counted. Counting writes also catches a
    // charge that is paid back, which the final balance alone would hide.
    auto counter = wallet->onCoinsUpdate.AddListener([&] { ++coinWrites; });

    selection->BuyVehicle();
    EXPECT_EQ(wallet->Coins(), 100000);
    EXPECT_EQ(coinWrites, 0);
    EXPECT_FALSE(Shown(selection->notEnoughCashPanel));
    EXPECT_EQ(PlayerPrefs::GetInt("Achievement2Available", -1), -1);
    // The listener refers to coinWrites, which ends with this iteration, so it must not stay
    // registered.
    wallet->onCoinsUpdate.RemoveListener(counter);
  }

  // A purchase that went through is not charged again by a second press.
  store->DeleteAll();
  selection->currentVehicle = 0;
  for (auto& model : selection->vehicles) model->SetActive(false);
  panel->SetActive(false);
  Open();
  StepTo(2);
  // Jeep 2 costs 2000, so one charge leaves 3000; a second one would leave 1000.
  wallet->Coins(5000);
  selection->BuyVehicle();
  selection->BuyVehicle();
  EXPECT_EQ(wallet->Coins(), 3000);
}

TEST_F(VehicleSelectionTest, ContinueStoresTheJeepOnDisplayAndOpensTheLevels) {
  Open();
  StepTo(3);
  selection->Continue();
  EXPECT_EQ(progress::PlayerPrefsHandler::CurrentVehicle(), 3);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(Shown(selection->levelSelectionPanel));

  // Reopening keeps the jeep on display and its model.
  panel->SetActive(true);
  // The index lives in the component and survives closing, so jeep 3 is shown again without any
  // stepping.
  EXPECT_EQ(ShownModels(), std::vector<int>{3});
  selection->Back();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(Shown(selection->mainPanel));
}

TEST_F(VehicleSelectionTest, StoreAndNoticeOpenAndClose) {
  Open();
  selection->OpenStore();
  EXPECT_TRUE(Shown(selection->storePanel));
  // The store controller sits on the same panel it opens and closes, so OpenStore() has to work
  // while its own object is inactive.
  auto& coinStore = selection->storePanel->AddComponent<frontend::Store>();
  coinStore.storePanel = selection->storePanel;
  coinStore.CloseStore();
  EXPECT_FALSE(Shown(selection->storePanel));
  coinStore.OpenStore();
  EXPECT_TRUE(Shown(selection->storePanel));

  // The notice is raised by hand, so closing it is checked without a failed purchase.
  selection->notEnoughCashPanel->SetActive(true);
  selection->CloseNotEnoughCashPanel();
  EXPECT_FALSE(Shown(selection->notEnoughCashPanel));
}

// Each frame covers a twentieth of the way left, so the bars glide instead of jumping.
TEST_F(VehicleSelectionTest, StatBarsGlideTowardTheJeepOnDisplay) {
  Open();
  Frames(1);
  EXPECT_FLOAT_EQ(selection->raceFillBar->fillAmount, 0.2f * 0.05f);
  EXPECT_FLOAT_EQ(selection->brakeFillBar->fillAmount, 0.3f * 0.05f);
  EXPECT_FLOAT_EQ(selection->handlingFillBar->fillAmount, 0.4f * 0.05f);

  // After 201 frames in all, the gap left is 0.2 * 0.95^201, about 0.000007, well inside the
  // tolerance.
  Frames(200);
  EXPECT_NEAR(selection->raceFillBar->fillAmount, 0.2f, 1e-4f);
  selection->Next();
  // Tracks the bar from frame to frame, because each step depends on the gap that remains: from
  // 0.2 toward 0.8 the first step reaches 0.23 and the second 0.2585.
  float previous = selection->raceFillBar->fillAmount;
  for (int frame = 0; frame < 10; ++frame) {
    Frames(1);
    const float fill = selection->raceFillBar->fillAmount;
    EXPECT_NEAR(fill, previous + (0.8f - previous) * 0.05f, 1e-6f);
    previous = fill;
  }
  // Ten frames close only about 40 percent of the gap, which puts the bar near 0.44, so a bar that
  // had jumped to its target would fail here.
  EXPECT_LT(previous, 0.8f);
}

}  // namespace
}  // namespace trailhead::testing
