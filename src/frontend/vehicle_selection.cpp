/*
 * Runs a panel that steps through display models, sells locked ones and passes the chosen index on
 * through the stored preferences. Awake sizes the ownership flags by the price list, and OnEnable
 * refills them from the database on each visit. Next, Previous and BuyVehicle then work on
 * currentVehicle and those flags, while Update lets the bars drift toward the current vehicle's
 * stats. Buttons follow the flags, so a change of ownership has to reach them before the buttons
 * are refreshed.
 */
#include "frontend/vehicle_selection.h"

#include "engagement/achievement_catalog.h"

#include <string>

#include "frontend/main_menu.h"
#include "frontend/ui_sounds.h"
#include "platform/store/player_prefs.h"
#include "progress/data_container.h"
#include "progress/database_manager.h"
#include "progress/player_prefs_handler.h"
#include "progress/static_objects.h"

namespace trailhead::frontend {
namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool visible) {
  if (object) object->SetActive(visible);
}

// An index outside the list gives a zero value: a missing price reads as 0, a missing stat as an
// empty bar, a missing flag as not owned.
template <class T>
T At(const std::vector<T>& values, int index) {
  return index >= 0 && index < static_cast<int>(values.size()) ? values[static_cast<size_t>(index)]
                                                               : T{};
}

// The step shrinks as the bar nears its target: from 0 toward 1 it shows 0.05 after one frame and
// 0.0975 after two.
void Glide(const engine::Ref<ui::Image>& bar, float target) {
  if (bar) bar->fillAmount += (target - bar->fillAmount) * VehicleSelection::StatGlide;
}

void PlayPurchase() { UiSounds::Play(UiSound::Purchase); }

}  // namespace

void VehicleSelection::Awake() {
  // OnEnable fills just as many flags as are made here, so this has to come first.
  vehiclesUnlocked.assign(prices.size(), false);
  Show(prevButton, false);
}

void VehicleSelection::OnEnable() {
  ShowModel(currentVehicle, true);
  const progress::DatabaseManager* database = progress::DatabaseManager::instance.get();
  for (size_t i = 0; i < vehiclesUnlocked.size(); ++i)
    vehiclesUnlocked[i] =
        database != nullptr && database->GetVehicleUnlocked(static_cast<int>(i)) != 0;
  // Holds even without a database, where the loop above has set every flag to false.
  if (!vehiclesUnlocked.empty()) vehiclesUnlocked[0] = true;
  // Ownership may have changed while the panel was closed (the daily calendar gives jeeps),
  // so the buttons of the last visit cannot be trusted.
  RefreshButtons();
}

void VehicleSelection::Update() {
  Glide(raceFillBar, At(race, currentVehicle));
  Glide(brakeFillBar, At(brake, currentVehicle));
  Glide(handlingFillBar, At(handling, currentVehicle));
}

void VehicleSelection::Next() {
  PlayButtonClick();
  // With no prices lastIndex() is -1, so an empty list stops here too.
  if (currentVehicle >= lastIndex()) return;
  ShowModel(currentVehicle, false);
  ++currentVehicle;
  ShowModel(currentVehicle, true);
  Show(nextButton, currentVehicle != lastIndex());
  Show(prevButton, true);
  RefreshButtons();
}

void VehicleSelection::Previous() {
  PlayButtonClick();
  if (currentVehicle <= 0) return;
  ShowModel(currentVehicle, false);
  --currentVehicle;
  ShowModel(currentVehicle, true);
  Show(prevButton, currentVehicle != 0);
  Show(nextButton, true);
  RefreshButtons();
}

void VehicleSelection::BuyVehicle() {
  PlayButtonClick();
  if (IsOwned(currentVehicle)) return;
  progress::Data_Container* wallet = progress::Data_Container::Instance();
  const int price = At(prices, currentVehicle);
  // The exact price is enough: 500 coins buy a jeep at 500 and leave 0.
  if (wallet == nullptr || wallet->Coins() < price) {
    Show(notEnoughCashPanel, true);
    return;
  }
  // The purchase is kept twice: the flag serves RefreshButtons during this visit, the database
  // serves the next OnEnable.
  if (currentVehicle >= 0 && currentVehicle < static_cast<int>(vehiclesUnlocked.size()))
    vehiclesUnlocked[static_cast<size_t>(currentVehicle)] = true;
  if (progress::DatabaseManager* database = progress::DatabaseManager::instance.get())
    database->SetVehicleUnlocked(currentVehicle);
  wallet->Coins(wallet->Coins() - price);
  Show(buyButton, false);
  Show(selectButton, true);
  PlayPurchase();
  engagement::AchievementCatalog::Report(engagement::AchievementMeasure::VehicleBought,
                                         currentVehicle);
}

void VehicleSelection::OpenStore() {
  Show(storePanel, true);
  PlayButtonClick();
}

void VehicleSelection::Back() {
  gameObject().SetActive(false);
  Show(mainPanel, true);
  PlayButtonClick();
}

void VehicleSelection::CloseNotEnoughCashPanel() { Show(notEnoughCashPanel, false); }

void VehicleSelection::Continue() {
  progress::PlayerPrefsHandler::CurrentVehicle(currentVehicle);
  gameObject().SetActive(false);
  Show(levelSelectionPanel, true);
  PlayButtonClick();
}

void VehicleSelection::ShowModel(int index, bool show) {
  if (index >= 0 && index < static_cast<int>(vehicles.size()))
    Show(vehicles[static_cast<size_t>(index)], show);
}

bool VehicleSelection::IsOwned(int index) const {
  // The store is asked too: it is the truth even when the panel's copy is from before a gift.
  if (index == 0 || At(vehiclesUnlocked, index)) return true;
  const progress::DatabaseManager* database = progress::DatabaseManager::instance.get();
  return database != nullptr && database->GetVehicleUnlocked(index) != 0;
}

void VehicleSelection::RefreshButtons() {
  // Reads the panel's flags and not the database, unlike IsOwned, so OnEnable refills them before
  // calling this.
  const bool owned = At(vehiclesUnlocked, currentVehicle);
  Show(selectButton, owned);
  Show(buyButton, !owned);
  if (!owned && priceText)
    priceText->text =
        std::string(progress::StaticObjects::BuyText) + std::to_string(At(prices, currentVehicle));
}

}  // namespace trailhead::frontend
