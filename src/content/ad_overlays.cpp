#include "content/ad_overlays.h"

#include "content/menu_widgets.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::content {
using namespace widgets;

namespace {

// Above every scene's canvas (they draw at 0); the app-open canvas tops the others, since
// it covers everything while an app-open ad comes and goes.
constexpr int BlackBarSortingOrder = 100;
constexpr int NotAvailableSortingOrder = 150;
constexpr int AppOpenSortingOrder = 200;
// A standard banner is 50 dp tall; on a 1080-pixel-high landscape phone (about 2.6 pixels a
// dp) that is about 130 reference pixels.
constexpr float BannerBarHeight = 132.0f;

std::shared_ptr<const engine::Template> Made(GameObject& (*build)()) {
  return std::make_shared<engine::FunctionTemplate>(build);
}

GameObject& BuildBlackBar() {
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("CanvasBlackBar", BlackBarSortingOrder);
  ui::Image& bar = Shape("BlackBar", canvas.gameObject(), Top, {0.0f, BannerBarHeight},
                         {0.0f, 0.0f}, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  // Across the whole width, whatever the screen's aspect.
  ui::RectTransform& rect = RectOf(bar.gameObject());
  rect.anchorMin = {0.0f, 1.0f};
  rect.anchorMax = {1.0f, 1.0f};
  rect.pivot = {0.5f, 1.0f};
  rect.sizeDelta = {0.0f, BannerBarHeight};
  rect.anchoredPosition = {0.0f, 0.0f};
  // While it is up, the screens below lay out under it rather than behind it: it shows from
  // the banner request on, before any banner has loaded to grow the safe area.
  canvas.gameObject().AddComponent<ui::TopBarReservation>().height = BannerBarHeight;
  return canvas.gameObject();
}

GameObject& BuildBlackAppOpen() {
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("CanvasBlackAppOpen", AppOpenSortingOrder);
  ui::Image& screen = ui::UiFactory::CreatePanel("BlackScreen", canvas.gameObject());
  screen.color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  return canvas.gameObject();
}

GameObject& BuildAdNotAvailable() {
  // Built rarely (the first show, or after a destroy): the card's shape is made here. Its
  // gold rim sets it apart from a dialog of the same colour that it may cover.
  const ui::RoundedSprite cardShape =
      BakedRoundedSprite(32, Rgb(Palette::UiPanel), Rgb(Palette::CoinGold), 4);
  ui::Canvas& canvas =
      ui::UiFactory::CreateCanvas("AdNotAvailableCanvas", NotAvailableSortingOrder);
  GameObject& screen = DimmedScreen("AdNotAvailablePanel", canvas.gameObject(), 0.75f);
  GameObject& card = Card(screen, cardShape, {1000.0f, 400.0f}, 1.0f);
  card.GetComponent<ui::Image>()->color = White();
  CardTitle(card, "NO VIDEO RIGHT NOW", Rgb(Palette::CoinGold));
  BodyText(card,
           "There is no video to watch at the moment. Check your connection and try again in a "
           "little while.",
           -190.0f, 180.0f);
  return canvas.gameObject();
}

}  // namespace

std::shared_ptr<const engine::Template> BlackBarCanvasTemplate() { return Made(&BuildBlackBar); }
std::shared_ptr<const engine::Template> BlackAppOpenCanvasTemplate() {
  return Made(&BuildBlackAppOpen);
}
std::shared_ptr<const engine::Template> AdNotAvailableCanvasTemplate() {
  return Made(&BuildAdNotAvailable);
}

}  // namespace trailhead::content
