/*
 * Checks that a card's height follows whether the offer inside it is showing. The fixture nests
 * the offer in a card and the card in a screen, with the fitting component on the offer and
 * pointing back at the card. The test then toggles the offer, the component and the screen, and
 * reads the height straight after each change.
 */
#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "platform/ui/offer_fit.h"
#include "platform/ui/ui_factory.h"
#include "tests/ui/ui_fixture.h"

namespace trailhead::testing {
namespace {

class OfferFitTest : public UiTest {
 protected:
  static constexpr float FullHeight = 800.0f;
  // The height the card gives up while its offer is hidden: 800 - 130 = 670.
  static constexpr float Band = 130.0f;

  OfferFitTest() {
    ui::Canvas& canvas = ui::UiFactory::CreateCanvas("Canvas");
    screen = &ui::UiFactory::CreateObject("Screen", canvas.gameObject());
    card = &ui::UiFactory::CreateImage("Card", *screen, {1100.0f, FullHeight}, glm::vec4(1.0f))
                .gameObject();
    offer =
        &ui::UiFactory::CreateImage("Offer", *card, {600.0f, 120.0f}, glm::vec4(1.0f)).gameObject();
    // Hidden first, so the component's fields are filled in before the offer is ever shown.
    offer->SetActive(false);
    auto& fit = offer->AddComponent<ui::OfferFit>();
    fit.card = card;
    fit.fullHeight = FullHeight;
    fit.offerBand = Band;
  }
  // Reads the size set on the card, not a laid-out rectangle, so no frame or Layout call has to
  // come first.
  float CardHeight() { return RectOf(*card).sizeDelta.y; }

  engine::GameObject* screen = nullptr;
  engine::GameObject* card = nullptr;
  engine::GameObject* offer = nullptr;
};

TEST_F(OfferFitTest, TheCardIsFullOnlyWhileItsOfferShows) {
  offer->SetActive(true);
  EXPECT_FLOAT_EQ(CardHeight(), FullHeight) << "in the same moment, without a frame";
  offer->SetActive(false);
  EXPECT_FLOAT_EQ(CardHeight(), FullHeight - Band);
  offer->SetActive(true);
  offer->GetComponent<ui::OfferFit>()->SetEnabled(false);
  EXPECT_FLOAT_EQ(CardHeight(), FullHeight - Band) << "a disabled fit counts as hidden";
  offer->GetComponent<ui::OfferFit>()->SetEnabled(true);
  EXPECT_FLOAT_EQ(CardHeight(), FullHeight);

  // Hiding the whole screen hides the offer too; showing it again brings the offer back.
  screen->SetActive(false);
  EXPECT_FLOAT_EQ(CardHeight(), FullHeight - Band);
  screen->SetActive(true);
  EXPECT_FLOAT_EQ(CardHeight(), FullHeight);
}

}  // namespace
}  // namespace trailhead::testing
