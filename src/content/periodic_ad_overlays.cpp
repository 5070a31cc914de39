/*
 * Builds the two canvases shown around an interstitial and wraps each builder function in a
 * template. Each builder makes a canvas of its own and returns the canvas object, which holds all
 * the rest. With both present, the black screen at order 90 covers the counter at 80.
 */
#include "content/periodic_ad_overlays.h"

#include "content/menu_widgets.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::content {
using namespace widgets;

namespace {

// Over the gameplay screens (0) and under the facade's own overlays (100 and up), so that a
// banner's black bar or an app-open cover still lies on top.
constexpr int CounterSortingOrder = 80;
constexpr int BlackSortingOrder = 90;
constexpr glm::vec2 CounterCardSize{1040.0f, 300.0f};

GameObject& BuildCounter() {
  const ui::RoundedSprite cardShape =
      BakedRoundedSprite(32, Rgb(Palette::UiPanel), Rgb(Palette::CoinGold), 4);
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("CanvasBlackAdsCounter", CounterSortingOrder);
  GameObject& screen = DimmedScreen("AdCounterScreen", canvas.gameObject(), 0.45f);
  // A warning, not a wall: touches reach the driving controls below.
  for (const auto& child : screen.children()) {
    // The card does not exist yet at this point, so the loop cannot reach it; its image has the
    // flag cleared separately below.
    if (auto* dim = child->GetComponent<ui::Image>()) dim->raycastTarget = false;
  }
  GameObject& card = Card(screen, cardShape, CounterCardSize, 1.0f);
  ui::Image& cardImage = *card.GetComponent<ui::Image>();
  // The sprite already holds the panel colour and the gold rim, so another tint would discolour
  // both.
  cardImage.color = White();
  cardImage.raycastTarget = false;
  ui::Text& label = Label("TimeCounterText", card, "Ad. Loading.",
                          {64.0f, ui::TextAnchor::MiddleCenter, White(), true}, Centre,
                          CounterCardSize - glm::vec2(80.0f, 40.0f), {0.0f, 0.0f});
  // The text keeps to its own lines and may shrink from 64 to 32 to fit the 960 by 260 rect,
  // instead of breaking at the edge.
  label.wrap = false;
  label.bestFit = true;
  label.minFontSize = 32.0f;
  label.lineSpacing = 1.15f;
  return canvas.gameObject();
}

GameObject& BuildBlack() {
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("CanvasBlackAds", BlackSortingOrder);
  ui::Image& screen = ui::UiFactory::CreatePanel("BlackAdsScreen", canvas.gameObject());
  screen.color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  return canvas.gameObject();
}

}  // namespace

std::shared_ptr<const engine::Template> BlackAdsCounterCanvasTemplate() {
  return std::make_shared<engine::FunctionTemplate>(&BuildCounter);
}
std::shared_ptr<const engine::Template> BlackAdsCanvasTemplate() {
  return std::make_shared<engine::FunctionTemplate>(&BuildBlack);
}

}  // namespace trailhead::content
