/*
 * Builds the notice for a jeep the player cannot afford, with one button that closes it and one
 * that leads on to the coin store. Both act on the vehicle selection through a reference copied
 * into their handlers, so that selection has to exist before this panel is built.
 */
#include "content/menu_not_enough_cash_panel.h"

#include "content/menu_vehicle_panel.h"
#include "platform/render/palette.h"
#include "platform/ui/button.h"

namespace trailhead::content {
using namespace widgets;

GameObject& BuildNotEnoughCashPanel(GameObject& root, const Sprites& sprites,
                                    engine::Ref<frontend::VehicleSelection> selection) {
  GameObject& panel = Overlay("NotEnoughCashPanel", root, 0.7f);
  const glm::vec2 size{940.0f, 580.0f};
  GameObject& card = Card(panel, sprites, size, SolidCardOpacity);
  CardTitle(card, "NOT ENOUGH COINS", Rgb(Palette::Danger), Rgb(Palette::PrimaryButton),
            SelectionTitle);
  BodyText(card, "You need more coins for this jeep. Finish missions or visit the store.", -190.0f,
           140.0f);
  const glm::vec2 buttonSize{380.0f, ButtonHeight};
  // Half a button plus half the gap, so the two buttons stand Gap apart around the card's middle.
  const float side = (buttonSize.x + Gap) * 0.5f;
  const auto toStore = [selection] {
    // The reference is resolved once per click, and nothing happens if it is empty. The notice
    // closes before the store opens, so the two overlays are not left stacked.
    if (frontend::VehicleSelection* target = selection.get()) {
      target->CloseNotEnoughCashPanel();
      target->OpenStore();
    }
  };
  DialogButtons(
      card, sprites, buttonSize,
      {{"CloseNotEnoughCashButton", "CLOSE", ui::ButtonStyle::Secondary, -side,
        OnVehicles(selection, &frontend::VehicleSelection::CloseNotEnoughCashPanel)},
       {"NotEnoughCashStoreButton", "GET COINS", ui::ButtonStyle::Primary, side, toStore}});
  return panel;
}

}  // namespace trailhead::content
