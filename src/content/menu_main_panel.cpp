/*
 * Builds the first screen of the menu: a card on the left with the title, a large play button and
 * a grid of six smaller buttons, plus the coin display, the promotion and the video opener beside
 * it. Button actions go through the shared wiring, either to a `MainMenu` method or to an object
 * the wiring refers to. The grid comes from one table, and its buttons are sized before they get
 * their icon tiles, because the tile is measured from the button.
 */
#include "content/menu_main_panel.h"

#include <array>
#include <cstddef>
#include <functional>

#include "content/menu_watch_video_panel.h"
#include "content/promo_panels.h"
#include "platform/engine/animator.h"
#include "platform/render/palette.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "world/height_and_width_matcher.h"
#include "world/wait_and_animate.h"

namespace trailhead::content {
namespace {

using namespace widgets;

constexpr glm::vec2 MenuCardSize{900.0f, 900.0f};

// Inside the 340 wide pill the coin takes 22 to 98 and the amount 116 to 326, so a larger coin or
// label needs a wider pill.
void CoinPill(GameObject& panel, const Sprites& sprites) {
  ui::Image& pill = Shape("CoinsPill", panel, TopRight, {340.0f, 110.0f}, {-Margin, -Margin},
                          Rgb(Palette::UiPanel, Palette::UiPanelOpacity));
  UseSprite(pill, sprites.pill);
  CoinIcon(pill.gameObject(), sprites, Left, 76.0f, {22.0f, 0.0f});
  CoinsLabel(pill.gameObject(), 56.0f, Left, {210.0f, 90.0f}, {116.0f, 0.0f});
}

// A square tile with a symbol at the left end of a button; the caption moves into the rest.
// The tile is authored as a sliver the button's height and squared by the matcher, so it
// stays square whatever height a screen gives the button.
void IconTile(ui::Button& button, const Sprites& sprites, const char* glyph) {
  constexpr float Inset = 12.0f;
  // The height comes from `sizeDelta`, so the button must already have its size and must not be
  // stretched vertically by its anchors.
  const float side = RectOf(button.gameObject()).sizeDelta.y;
  ui::Text& caption = LabelOf(button);
  ui::Image& tile = Shape("IconTile", button.gameObject(), Left, {Inset, side - 2.0f * Inset},
                          {0.0f, 0.0f}, Rgb(0x000000, 0.22f));
  // With the pivot on the left edge, the tile grows only to the right when its width is matched to
  // its height.
  RectOf(tile.gameObject()).pivot = {0.0f, 0.5f};
  UseSprite(tile, sprites.button, false);
  tile.gameObject().AddComponent<world::HeightAndWidthMatcher>()._image = &tile;
  // The regular face: the bold one lacks most of these symbols.
  Label("Icon", tile.gameObject(), glyph, {60.0f, ui::TextAnchor::MiddleCenter, White()}, Centre,
        {side, side}, {});

  // The caption is stretched over the button and then inset. For a side of 120 the width shrinks
  // by 116 and the centre moves right by 50, which leaves 108 free on the left, 8 on the right and
  // 12 above and below.
  ui::RectTransform& rect = RectOf(caption.gameObject());
  rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  // From the tile's drawn edge to a little short of the button's right edge.
  constexpr float RightPad = 8.0f;
  rect.sizeDelta = {-(side - Inset + RightPad), -2.0f * Inset};
  rect.anchoredPosition = {(side - Inset - RightPad) * 0.5f, 0.0f};
  // One size for the whole grid (the longest caption's), so the entries read as a set.
  caption.fontSize = 28.0f;
  caption.minFontSize = 20.0f;
}

}  // namespace

GameObject& BuildMainPanel(GameObject& root, const Sprites& sprites, const SharedWiring& wiring) {
  GameObject& panel = ui::UiFactory::CreateObject("MainPanel", root);
  RectOf(panel).FillParent();

  ui::Image& cardImage = ui::UiFactory::CreateImage("MenuCard", panel, MenuCardSize,
                                                    Rgb(Palette::UiPanel, Palette::UiPanelOpacity));
  UseSprite(cardImage, sprites.card);
  GameObject& card = cardImage.gameObject();
  Place(card, Left, MenuCardSize, {Margin, 0.0f});

  FittedLabel("Title", card, "<color=#F29E1F>TRAIL</color>HEAD",
              {132.0f, ui::TextAnchor::MiddleCenter, White(), true}, Top, {780.0f, 160.0f},
              {0.0f, -44.0f});
  FittedLabel("Subtitle", card, "OFF-ROAD MISSIONS",
              {38.0f, ui::TextAnchor::MiddleCenter, MutedText(), true}, Top, {780.0f, 56.0f},
              {0.0f, -196.0f});

  const float width = MenuCardSize.x - 2.0f * Margin - 20.0f;
  ui::Button& play = MakeButton(card, sprites,
                                {"PlayButton",
                                 "\u25B6  PLAY",
                                 ui::ButtonStyle::Primary,
                                 Top,
                                 {width, 150.0f},
                                 {0.0f, -284.0f}},
                                OnMenu(wiring, &frontend::MainMenu::Play));
  // Set after `MakeButton`, so that it replaces the label size chosen there.
  LabelOf(play).fontSize = 64.0f;
  // A pulse now and then draws the eye to the way into the game.
  auto& pulse = play.gameObject().AddComponent<engine::Animator>(
      engine::AnimatorController::Attention(0.6f, 0.08f));
  auto& beats = play.gameObject().AddComponent<world::WaitAndAnimate>();
  beats._animator = &pulse;
  beats.waitTime = 2.0f;
  beats.repeateTime = 4.0f;

  // `std::function` lets the bound menu methods and the two lambdas share one table.
  struct Entry {
    const char* name;
    const char* caption;
    const char* glyph;
    ui::ButtonStyle style;
    std::function<void()> action;
  };
  const std::array<Entry, 6> entries{{
      {"SettingsButton", "SETTINGS", "\u2699", ui::ButtonStyle::Secondary,
       OnMenu(wiring, &frontend::MainMenu::OpenSettings)},
      {"DailyRewardButton", "DAILY REWARD", "\u2600", ui::ButtonStyle::Secondary,
       OnMenu(wiring, &frontend::MainMenu::OpenDailyReward)},
      {"AchievementsButton", "ACHIEVEMENTS", "\u265B", ui::ButtonStyle::Secondary,
       [wiring] {
         if (wiring->achievementsPanel) wiring->achievementsPanel->SetActive(true);
         frontend::PlayButtonClick();
       }},
      {"RateButton", "RATE US", "\u2605", ui::ButtonStyle::Secondary,
       [wiring] {
         if (wiring->rateUs) wiring->rateUs->gameObject().SetActive(true);
         frontend::PlayButtonClick();
       }},
      {"MoreGamesButton", "MORE GAMES", "\u271A", ui::ButtonStyle::Secondary,
       OnMenu(wiring, &frontend::MainMenu::MoreGame)},
      {"QuitButton", "QUIT", "\u2716", ui::ButtonStyle::Danger,
       OnMenu(wiring, &frontend::MainMenu::Quit)},
  }};
  // Two cells and one gap fill exactly the width of the play button above them.
  const float cellWidth = (width - Gap) * 0.5f;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Entries fill the grid row by row: index 3, RATE US, gets column 1 and row 1, so it sits
    // right of the centre in the second row. Reordering the table moves the buttons.
    const float column = static_cast<float>(i % 2);
    const float row = static_cast<float>(i / 2);
    // The rows start 480 below the top of a card 900 high, so three buttons and two gaps have 420
    // units at most; a seventh entry would open a fourth row.
    const glm::vec2 offset{(column - 0.5f) * (cellWidth + Gap),
                           -480.0f - row * (ButtonHeight + Gap)};
    ui::Button& button = MakeButton(card, sprites,
                                    {entries[i].name,
                                     entries[i].caption,
                                     entries[i].style,
                                     Top,
                                     {cellWidth, ButtonHeight},
                                     offset},
                                    entries[i].action);
    IconTile(button, sprites, entries[i].glyph);
  }
  // These hang from the full-size panel and not from the card, so moving or resizing the card
  // leaves them in place.
  CoinPill(panel, sprites);
  BuildMenuPromo(panel, sprites);
  WatchVideoStoreOpener(panel, sprites);
  return panel;
}

}  // namespace trailhead::content
