/*
 * Builds the quit confirmation, a card whose two answers are bound through the wiring to
 * MainMenu::QuitNo and MainMenu::QuitYes.
 */
#include "content/menu_quit_panel.h"

#include <vector>

#include "platform/ui/button.h"

namespace trailhead::content {
using namespace widgets;

GameObject& BuildQuitPanel(GameObject& root, const Sprites& sprites, const SharedWiring& wiring) {
  GameObject& panel = Overlay("QuitPanel", root, 0.6f);
  GameObject& card = Card(panel, sprites, {960.0f, 560.0f}, 0.95f);
  CardTitle(card, "QUIT GAME?", White());
  BodyText(card, "Your progress is saved. Leave the trail for now?", -190.0f, 120.0f);
  // Buttons 360 wide centred at -200 and 200 leave a gap of 40 between them.
  DialogButtons(card, sprites, {360.0f, ButtonHeight},
                {{"QuitNoButton", "NO", ui::ButtonStyle::Secondary, -200.0f,
                  OnMenu(wiring, &frontend::MainMenu::QuitNo)},
                 {"QuitYesButton", "YES, QUIT", ui::ButtonStyle::Danger, 200.0f,
                  OnMenu(wiring, &frontend::MainMenu::QuitYes)}});
  return panel;
}

}  // namespace trailhead::content
