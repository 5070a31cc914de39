/*
 * Builds the rating popup and the handler component that runs it. The handler is added to the
 * panel first, then receives the five filled stars, the two answer buttons and the thank-you
 * window as they are created. Clicks do not use that local handler: they go through
 * wiring->rateUs, so they have no effect until it is set.
 */
#include "content/menu_rate_us_panel.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/palette.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::content {
namespace {

using namespace widgets;

// Tall enough for RATE to stand over NOT NOW under the stars.
constexpr glm::vec2 RateCardSize{1100.0f, 780.0f};
constexpr glm::vec2 AnswerSize{440.0f, ButtonHeight};
constexpr float StarSize = 150.0f;
// The colour of a star that is not chosen; the gold copy on top of it hides it once shown.
constexpr std::uint32_t EmptyStar = 0x4A5866;

// Builds the thank-you window as a child of the card that covers it completely, so the card's
// content need not be hidden one by one. It starts inactive and is shown through the handler's
// thanksToRateUsWindow.
GameObject& ThanksWindow(GameObject& card, const Sprites& sprites) {
  ui::Image& cover =
      ui::UiFactory::CreateImage("ThanksWindow", card, RateCardSize, Rgb(Palette::UiPanel));
  UseSprite(cover, sprites.card);
  GameObject& window = cover.gameObject();
  RectOf(window).FillParent();
  Label("Heart", window, "\u2605", {200.0f, ui::TextAnchor::MiddleCenter, Rgb(Palette::CoinGold)},
        Top, {300.0f, 240.0f}, {0.0f, -70.0f});
  FittedLabel("Title", window, "THANK YOU!",
              {80.0f, ui::TextAnchor::MiddleCenter, Rgb(Palette::PrimaryButton), true}, Top,
              {900.0f, 110.0f}, {0.0f, -330.0f});
  BodyText(window, "Your rating helps us build a better trail.", -460.0f, 120.0f);
  window.SetActive(false);
  return window;
}

}  // namespace

frontend::RateUsPannelHandler& BuildRateUsPanel(GameObject& root, const Sprites& sprites,
                                                const SharedWiring& wiring) {
  GameObject& panel = Overlay("RateUsPanel", root, 0.6f);
  GameObject& card = Card(panel, sprites, RateCardSize, SolidCardOpacity);
  CardTitle(card, "RATE US", White());
  BodyText(card, "Enjoying Trailhead? Tap a star to rate the ride.", -180.0f, 70.0f);

  auto& handler = panel.AddComponent<frontend::RateUsPannelHandler>();
  // Counts from 1 because n is also the rating passed to StarClicked. The row is centred on the
  // third star with a step of 170, giving x from -340 to 340.
  for (int n = 1; n <= 5; ++n) {
    const float x = (static_cast<float>(n) - 3.0f) * (StarSize + 20.0f);
    ui::Button& star = MakeButton(card, sprites,
                                  {"Star" + std::to_string(n),
                                   "\u2605",
                                   ui::ButtonStyle::Secondary,
                                   Top,
                                   {StarSize, StarSize},
                                   {x, -280.0f}},
                                  [wiring, n] {
                                    if (wiring->rateUs) wiring->rateUs->StarClicked(n);
                                  });
    // Makes the button's background fully transparent, so that just the star glyph is seen.
    star.gameObject().GetComponent<ui::Image>()->color = glm::vec4(0.0f);
    ui::Text& outline = LabelOf(star);
    RectOf(outline.gameObject()).FillParent();
    outline.fontSize = 140.0f;
    // Keeps the glyph at the size set above instead of fitting it to the box; the grey and gold
    // stars must match exactly to overlap.
    outline.bestFit = false;
    outline.color = Rgb(EmptyStar);
    ui::Text& filled = Label("Filled", star.gameObject(), "\u2605",
                             {140.0f, ui::TextAnchor::MiddleCenter, Rgb(Palette::CoinGold)}, Centre,
                             {StarSize, StarSize}, {0.0f, 0.0f});
    // Each star starts empty; activating this object fills it.
    filled.gameObject().SetActive(false);
    // Appended in click order, so the star for rating n is at index n - 1.
    handler.stars.emplace_back(&filled.gameObject());
  }
  // NOT NOW is there from the opening, alone in the middle, so that the popup never looks
  // lopsided; RATE, shown once a star is chosen, stands above it as the step forward.
  const std::vector<ui::Button*> answers =
      DialogButtons(card, sprites, AnswerSize,
                    {{"NotNowButton", "NOT NOW", ui::ButtonStyle::Secondary, 0.0f,
                      OnRateUs(wiring, &frontend::RateUsPannelHandler::NotNowButtonClicked)}});
  // The offset skips the bottom margin, the height of NOT NOW and one gap, which puts RATE
  // directly above it.
  ui::Button& rate =
      MakeButton(card, sprites,
                 {"RateUsButton",
                  "RATE",
                  ui::ButtonStyle::Primary,
                  Bottom,
                  AnswerSize,
                  {0.0f, Margin + ButtonHeight + Gap}},
                 OnRateUs(wiring, &frontend::RateUsPannelHandler::RateUsButtonClicked));
  handler.rateUsButton = &rate.gameObject();
  handler.notNowButton = &answers[0]->gameObject();
  // Created last so that it is drawn over the stars and both buttons.
  handler.thanksToRateUsWindow = &ThanksWindow(card, sprites);
  return handler;
}

}  // namespace trailhead::content
