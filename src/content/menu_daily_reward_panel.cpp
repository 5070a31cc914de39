#include "content/menu_daily_reward_panel.h"

#include <string>
#include <vector>

#include "engagement/daily_reward_screen.h"
#include "frontend/main_menu.h"
#include "platform/render/palette.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "world/rotating_ui.h"
#include "world/wait_and_disable_2d.h"

namespace trailhead::content {
namespace {

using namespace widgets;

// Wide enough for seven tiles, narrow enough for a 4:3 window at the reference height.
constexpr glm::vec2 DailyCardSize{1640.0f, 800.0f};

constexpr glm::vec2 TileSize{206.0f, 330.0f};
constexpr float TileGap = 20.0f;

engagement::DailyTile BuildTile(GameObject& strip, const Sprites& sprites, int day, float x) {
  ui::Image& tile = Shape("DailyDay" + std::to_string(day), strip, Left, TileSize, {x, 0.0f},
                          Rgb(Palette::SecondaryButton));
  UseSprite(tile, sprites.button);
  GameObject& object = tile.gameObject();
  FittedLabel("Day", object, "DAY " + std::to_string(day),
              {40.0f, ui::TextAnchor::MiddleCenter, White(), true}, Top,
              {TileSize.x - 20.0f, 60.0f}, {0.0f, -18.0f});
  // Coin days show a coin; the jeep days' caption says what they give.
  const std::vector<engagement::DailyPrize> prizes = engagement::DailyPrizes();
  const auto index = static_cast<std::size_t>(day - 1);
  if (index < prizes.size() && prizes[index].amount > 0) {
    // A turning square of light behind the coin marks it as the prize.
    ui::Image& shine = Shape("Shine", object, Centre, glm::vec2(64.0f), {0.0f, 24.0f},
                             Rgb(Palette::CoinGold, 0.35f));
    shine.raycastTarget = false;
    shine.gameObject().AddComponent<world::RotatingUI>().rotationSpeed = 1.0f;
    ui::Image& coin =
        Shape("Coin", object, Centre, glm::vec2(70.0f), {0.0f, 24.0f}, Rgb(Palette::CoinGold));
    UseSprite(coin, sprites.disc, false);
  }
  engagement::DailyTile parts;
  parts.background.Reset(&tile);
  parts.prize.Reset(&FittedLabel(
      "Prize", object, "", {40.0f, ui::TextAnchor::MiddleCenter, Rgb(Palette::CoinGold), true},
      Centre, {TileSize.x - 20.0f, 56.0f}, {0.0f, -50.0f}));
  parts.state.Reset(&FittedLabel("State", object, "",
                                 {30.0f, ui::TextAnchor::MiddleCenter, White(), false}, Bottom,
                                 {TileSize.x - 20.0f, 48.0f}, {0.0f, 20.0f}));
  return parts;
}

}  // namespace

GameObject& BuildDailyRewardPanel(GameObject& canvasRoot, const Sprites& sprites) {
  GameObject& panel = DimmedScreen("DailyRewardPanel", canvasRoot, 0.6f);
  auto& screen = panel.AddComponent<engagement::DailyRewardScreen>();
  GameObject& card = Card(panel, sprites, DailyCardSize, 0.96f);
  CardTitle(card, "DAILY REWARD", Rgb(Palette::PrimaryButton), Rgb(Palette::PrimaryButton),
            EngagementTitle);

  const float stripWidth = 7.0f * TileSize.x + 6.0f * TileGap;
  GameObject& strip = ui::UiFactory::CreateObject("Days", card);
  RectOf(strip).Place(Top, {stripWidth, TileSize.y}, {0.0f, -180.0f});
  for (int day = 1; day <= 7; ++day) {
    const float x = static_cast<float>(day - 1) * (TileSize.x + TileGap);
    screen.tiles.push_back(BuildTile(strip, sprites, day, x));
  }

  screen.comeBackText.Reset(&FittedLabel("ComeBackText", card,
                                         "Come back tomorrow for the next prize",
                                         {40.0f, ui::TextAnchor::MiddleCenter, MutedText(), false},
                                         Top, {1200.0f, 50.0f}, {0.0f, -570.0f}));
  screen.confirmationText.Reset(
      &FittedLabel("ConfirmationText", card, "",
                   {44.0f, ui::TextAnchor::MiddleCenter, Rgb(Palette::Success), true}, Top,
                   {1200.0f, 56.0f}, {0.0f, -512.0f}));
  // The claim's confirmation is a passing notice: it hides itself a few seconds after it shows.
  screen.confirmationText->gameObject().AddComponent<world::WaitAndDisable2D>();

  engine::Ref<engagement::DailyRewardScreen> screenRef(&screen);
  ui::Button& claim = MakeButton(card, sprites,
                                 {"DailyClaimButton",
                                  "CLAIM",
                                  ui::ButtonStyle::Primary,
                                  Bottom,
                                  {440.0f, EngagementButtonHeight},
                                  {-250.0f, 30.0f}},
                                 [screenRef] {
                                   frontend::PlayButtonClick();
                                   if (screenRef) screenRef->Claim();
                                 });
  screen.claimButton.Reset(&claim);
  EngagementCloseButton(card, sprites, "DailyCloseButton", {250.0f, 30.0f}, [screenRef] {
    if (screenRef) screenRef->Close();
  });
  return panel;
}

}  // namespace trailhead::content
