/*
 * Builds the privacy notice: a card with the explanation, a button that opens the policy, and the
 * two answers. It only lays out the widgets; what reading, declining or accepting does is decided
 * by the MainMenu methods bound through the wiring.
 */
#include "content/menu_policy_panel.h"

#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace trailhead::content {
using namespace widgets;

GameObject& BuildPolicyPanel(GameObject& root, const Sprites& sprites, const SharedWiring& wiring) {
  GameObject& panel = Overlay("PolicyPanel", root, 0.75f);
  GameObject& card = Card(panel, sprites, {1300.0f, 820.0f}, SolidCardOpacity);
  CardTitle(card, "WELCOME TO TRAILHEAD", White());
  BodyText(card,
           "Your progress is kept on this device. Our advertising and analytics partners may "
           "use device data to show ads and to improve the game. Please read our privacy "
           "policy, then accept to start driving.",
           -190.0f, 260.0f);
  // The text above starts at -190 and is 260 high, so it ends at -450 and leaves 20 units before
  // this button.
  MakeButton(card, sprites,
             {"PrivacyPolicyButton",
              "READ THE PRIVACY POLICY",
              ui::ButtonStyle::Secondary,
              Top,
              {720.0f, ButtonHeight},
              {0.0f, -470.0f}},
             OnMenu(wiring, &frontend::MainMenu::OpenPrivacyPolicy));
  const std::vector<ui::Button*> answers =
      DialogButtons(card, sprites, {400.0f, ButtonHeight},
                    {{"DeclinePolicyButton", "DECLINE", ui::ButtonStyle::Danger, -250.0f,
                      OnMenu(wiring, &frontend::MainMenu::DeclinePolicy)},
                     {"AcceptPolicyButton", "ACCEPT", ui::ButtonStyle::Success, 250.0f,
                      OnMenu(wiring, &frontend::MainMenu::AcceptPolicy)}});
  // The buttons come back in the order they were listed, so index 1 is ACCEPT. Adding or
  // reordering answers means changing this index too.
  LabelOf(*answers[1]).color = White();
  return panel;
}

}  // namespace trailhead::content
