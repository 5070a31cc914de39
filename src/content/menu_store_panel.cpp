/*
 * Builds the coin store overlay and the Store component that lives on its panel. The component is
 * handed back through storeOut, and the buttons hold their own reference to it, which they test at
 * each click. The card shows the coin balance, one button for a rewarded video and a way to close.
 */
#include "content/menu_store_panel.h"

#include "platform/render/palette.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::content {
using namespace widgets;

GameObject& BuildStorePanel(GameObject& root, const Sprites& sprites,
                            engine::Ref<frontend::Store>& storeOut) {
  GameObject& panel = Overlay("StorePanel", root, 0.75f);
  auto& store = panel.AddComponent<frontend::Store>();
  store.storePanel = &panel;
  storeOut = &store;
  const glm::vec2 size{1000.0f, 780.0f};
  GameObject& card = Card(panel, sprites, size, SolidCardOpacity);
  CardTitle(card, "COIN STORE", White(), Rgb(Palette::PrimaryButton), SelectionTitle);

  GameObject& balance = ui::UiFactory::CreateObject("Balance", card);
  Place(balance, Top, {460.0f, 110.0f}, {0.0f, -200.0f});
  SpinningCoinIcon(balance, sprites, Left, 96.0f, {0.0f, 0.0f});
  // Starts 24 units after the 96-wide coin and ends at 120 + 340 = 460, the full width of the
  // balance row.
  CoinsLabel(balance, 80.0f, Left, {340.0f, 110.0f}, {120.0f, 0.0f});

  // One rewarded video; when none can be shown the facade says so.
  const engine::Ref<frontend::Store> ref = &store;
  MakeButton(card, sprites,
             {"CoinPackButton",
              "\u25B6  WATCH VIDEO  +1000",
              ui::ButtonStyle::Success,
              Top,
              {640.0f, 130.0f},
              {0.0f, -340.0f}},
             [ref] {
               // Does nothing if the store component is gone by the time of the click.
               if (ref) ref->RewardCoinPack1();
             });
  BodyText(card, "Every finished mission pays coins.", -500.0f, 60.0f, Margin);

  DialogButtons(card, sprites, {380.0f, ButtonHeight},
                {{"CloseStoreButton", "CLOSE", ui::ButtonStyle::Secondary, 0.0f, [ref] {
                    if (ref) ref->CloseStore();
                  }}});
  return panel;
}

}  // namespace trailhead::content
