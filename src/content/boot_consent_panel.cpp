#include "content/boot_consent_panel.h"

#include <vector>

#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::content {
using namespace widgets;

namespace {
// Above the ad facade's overlays (the app-open canvas draws at 200): an app-open ad that
// loads while the game waits for the answer raises its black screen and then waits on the
// frozen clock, so the question must stay on top to be answered at all.
constexpr int ConsentSortingOrder = 300;
}  // namespace

GameObject& BuildConsentPanel(const Sprites& sprites,
                              ads::SetUserAccessValueForAdNetworkds& consent) {
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("FirstRunConsentCanvas", ConsentSortingOrder);
  GameObject& panel = Overlay("FirstRunConsentPanel", canvas.gameObject(), 0.75f);
  GameObject& card = Card(panel, sprites, {1300.0f, 700.0f}, SolidCardOpacity);
  CardTitle(card, "ADS AND YOUR DATA", White());
  // The answer is only kept for now: the text asks and promises nothing it does not do.
  BodyText(card,
           "Would you like ads from our advertising partners to be chosen for you? We keep your "
           "answer on this device for later. For now it changes nothing: the ads and the game "
           "stay the same either way.",
           -190.0f, 260.0f);
  const engine::Ref<ads::SetUserAccessValueForAdNetworkds> ref = &consent;
  const std::vector<ui::Button*> answers =
      DialogButtons(card, sprites, {400.0f, ButtonHeight},
                    {{"ConsentNoButton", "NO", ui::ButtonStyle::Secondary, -250.0f,
                      [ref] {
                        if (ref) ref->SetConsentToNo();
                      }},
                     {"ConsentYesButton", "YES", ui::ButtonStyle::Success, 250.0f, [ref] {
                        if (ref) ref->SetConsentToYes();
                      }}});
  LabelOf(*answers[1]).color = White();
  consent.consentPanelToEnable = &panel;
  return panel;
}

}  // namespace trailhead::content
