#include "content/menu_engagement_panels.h"

#include "content/menu_widgets.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engagement/achievement_element.h"
#include "engagement/achievements_manager.h"
#include "engagement/achievements_screen.h"
#include "engagement/daily_reward_screen.h"
#include "frontend/main_menu.h"
#include "platform/engine/animator.h"
#include "platform/render/palette.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "world/rotating_ui.h"
#include "world/wait_and_disable_2d.h"

namespace trailhead::content {

namespace {

using engine::GameObject;
using render::Palette;
using render::Rgb;

using widgets::Bottom;
using widgets::Centre;
using widgets::Left;
using widgets::Right;
using widgets::Top;
using widgets::TopLeft;
constexpr glm::vec2 BottomLeft{0.0f, 0.0f};
// Wide enough for seven tiles, narrow enough for a 4:3 window at the reference height.
constexpr glm::vec2 CardSize{1640.0f, 960.0f};
constexpr glm::vec2 DailyCardSize{CardSize.x, 800.0f};
constexpr float ButtonHeight = 130.0f;

struct Looks {
  ui::RoundedSprite card = ui::MakeRoundedRectSprite(32);
  ui::RoundedSprite tile = ui::MakeRoundedRectSprite(22);
  ui::RoundedSprite disc = ui::MakeRoundedRectSprite(64);
};

const Looks& Shared() {
  static const Looks looks;
  return looks;
}

using widgets::FittedLabel;
using widgets::LabelStyle;
using widgets::MutedText;
using widgets::RectOf;
using widgets::Shape;
using widgets::White;

ui::Button& MakeButton(const std::string& name, GameObject& parent, const std::string& caption,
                       ui::ButtonStyle style, glm::vec2 size, glm::vec2 anchor, glm::vec2 offset) {
  ui::Button& button = ui::UiFactory::CreateButton(name, parent, caption, style, size);
  RectOf(button.gameObject()).Place(anchor, size, offset);
  if (auto* image = button.gameObject().GetComponent<ui::Image>())
    widgets::UseSprite(*image, Shared().tile);
  button.onClick.AddListener([] { frontend::PlayButtonClick(); });
  return button;
}

// A dimmed full-screen panel with a centred card; returns the card.
GameObject& ModalCard(GameObject& panel, const std::string& title, glm::vec2 size) {
  ui::Image& card = Shape("Card", panel, Centre, size, {0.0f, 0.0f}, Rgb(Palette::UiPanel, 0.96f));
  widgets::UseSprite(card, Shared().card);
  card.raycastTarget = true;
  FittedLabel("Title", card.gameObject(), title,
              {72.0f, ui::TextAnchor::MiddleCenter, Rgb(Palette::PrimaryButton), true}, Top,
              {size.x - 120.0f, 100.0f}, {0.0f, -36.0f});
  Shape("Title Rule", card.gameObject(), Top, {140.0f, 6.0f}, {0.0f, -142.0f},
        Rgb(Palette::PrimaryButton));
  return card.gameObject();
}

GameObject& MakePanel(const std::string& name, GameObject& canvasRoot) {
  ui::Image& panel = ui::UiFactory::CreatePanel(name, canvasRoot);
  panel.color = Rgb(Palette::UiPanel, 0.6f);
  return panel.gameObject();
}

// ---------------------------------------------------------------------------------------------
// Daily reward: seven tiles in a row, the claim under them.

constexpr glm::vec2 TileSize{206.0f, 330.0f};
constexpr float TileGap = 20.0f;

engagement::DailyTile BuildTile(GameObject& strip, int day, float x) {
  ui::Image& tile = Shape("DailyDay" + std::to_string(day), strip, Left, TileSize, {x, 0.0f},
                          Rgb(Palette::SecondaryButton));
  widgets::UseSprite(tile, Shared().tile);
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
    widgets::UseSprite(coin, Shared().disc, false);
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

GameObject& BuildDailyRewardPanel(GameObject& canvasRoot) {
  GameObject& panel = MakePanel("DailyRewardPanel", canvasRoot);
  auto& screen = panel.AddComponent<engagement::DailyRewardScreen>();
  GameObject& card = ModalCard(panel, "DAILY REWARD", DailyCardSize);

  const float stripWidth = 7.0f * TileSize.x + 6.0f * TileGap;
  GameObject& strip = ui::UiFactory::CreateObject("Days", card);
  RectOf(strip).Place(Top, {stripWidth, TileSize.y}, {0.0f, -180.0f});
  for (int day = 1; day <= 7; ++day) {
    const float x = static_cast<float>(day - 1) * (TileSize.x + TileGap);
    screen.tiles.push_back(BuildTile(strip, day, x));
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
  ui::Button& claim = MakeButton("DailyClaimButton", card, "CLAIM", ui::ButtonStyle::Primary,
                                 {440.0f, ButtonHeight}, Bottom, {-250.0f, 30.0f});
  claim.onClick.AddListener([screenRef] {
    if (screenRef) screenRef->Claim();
  });
  screen.claimButton.Reset(&claim);
  ui::Button& close = MakeButton("DailyCloseButton", card, "CLOSE", ui::ButtonStyle::Secondary,
                                 {360.0f, ButtonHeight}, Bottom, {250.0f, 30.0f});
  close.onClick.AddListener([screenRef] {
    if (screenRef) screenRef->Close();
  });
  return panel;
}

// ---------------------------------------------------------------------------------------------
// Achievements: two columns of three rows, each with its claim or its badge on the right.

constexpr glm::vec2 RowSize{760.0f, 186.0f};
constexpr glm::vec2 RowGap{24.0f, 20.0f};
constexpr float RowSide = 250.0f;  // the right part: claim button or badge
constexpr float StateWidth = 170.0f;

ui::Slider& ProgressBar(GameObject& row) {
  const glm::vec2 size{RowSize.x - RowSide - 60.0f - StateWidth, 24.0f};
  ui::Slider& bar = ui::UiFactory::CreateSlider("Progress", row, size);
  RectOf(bar.gameObject()).Place(BottomLeft, size, {30.0f + StateWidth, 26.0f});
  // A read-out, not a control: no handle, and nothing in it takes the pointer (a disabled
  // slider would grey the fill out).
  bar.gameObject().GetComponent<ui::Image>()->raycastTarget = false;
  for (const auto& child : bar.gameObject().children()) {
    if (child->name == "Handle Slide Area") child->SetActive(false);
    if (child->name == "Background" || child->name == "Fill Area")
      RectOf(*child).SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    if (auto* image = child->GetComponent<ui::Image>()) {
      image->raycastTarget = false;
      image->color = Rgb(Palette::UiPanel);
      widgets::UseSprite(*image, Shared().tile);
    }
  }
  if (bar.fillRect) {
    if (auto* fill = bar.fillRect->gameObject().GetComponent<ui::Image>())
      widgets::UseSprite(*fill, Shared().disc);
  }
  return bar;
}

void Badge(GameObject& row, engagement::AchievementElement& element) {
  ui::Text& badge = FittedLabel("Badge", row, "CLAIMED",
                                {34.0f, ui::TextAnchor::MiddleLeft, Rgb(Palette::Success), true},
                                Right, {RowSide - 100.0f, 60.0f}, {-24.0f, 0.0f});
  ui::Image& medal = Shape("Medal", badge.gameObject(), Left, glm::vec2(64.0f), {-78.0f, 0.0f},
                           Rgb(Palette::CoinGold));
  widgets::UseSprite(medal, Shared().disc, false);
  ui::Image& ribbon =
      Shape("Ribbon", medal.gameObject(), Centre, glm::vec2(30.0f), {0.0f, 0.0f}, Rgb(0xD99A1E));
  widgets::UseSprite(ribbon, Shared().disc, false);
  badge.gameObject().SetActive(false);
  element.rewardText.Reset(&badge);
}

sdk::AchievementRowView& BuildAchievementRow(GameObject& grid,
                                             const sdk::AchievementDefinition& definition) {
  ui::Image& background =
      ui::UiFactory::CreateImage("AchievementRow" + std::to_string(definition.id), grid, RowSize,
                                 Rgb(Palette::SecondaryButton));
  widgets::UseSprite(background, Shared().tile);
  GameObject& row = background.gameObject();
  row.AddComponent<engine::Animator>(engine::AnimatorController::FadeIn("Fade"));
  auto& element = row.AddComponent<engagement::AchievementElement>();
  element.icon.Reset(&background);

  const float textWidth = RowSize.x - RowSide - 60.0f;
  element.header.Reset(&FittedLabel("Header", row, "",
                                    {42.0f, ui::TextAnchor::MiddleLeft, White(), true}, TopLeft,
                                    {textWidth, 52.0f}, {30.0f, -14.0f}));
  element.descriptionText.Reset(
      &FittedLabel("Description", row, "", {30.0f, ui::TextAnchor::MiddleLeft, MutedText(), false},
                   TopLeft, {textWidth, 40.0f}, {30.0f, -68.0f}));
  element.state.Reset(&FittedLabel(
      "State", row, "", {26.0f, ui::TextAnchor::MiddleLeft, Rgb(Palette::PrimaryButton), true},
      BottomLeft, {StateWidth - 14.0f, 34.0f}, {30.0f, 21.0f}));
  element.progressBar.Reset(&ProgressBar(row));
  Badge(row, element);
  element.claimButton.Reset(&MakeButton("ClaimButton", row, "CLAIM", ui::ButtonStyle::Success,
                                        {RowSide - 40.0f, 120.0f}, Right, {-24.0f, 0.0f}));
  return element;
}

GameObject& BuildAchievementsPanel(GameObject& canvasRoot) {
  GameObject& panel = MakePanel("AchievementsPanel", canvasRoot);
  auto& screen = panel.AddComponent<engagement::AchievementsScreen>();
  screen.rowFactory = BuildAchievementRow;
  GameObject& card = ModalCard(panel, "ACHIEVEMENTS", CardSize);

  const glm::vec2 gridSize{2.0f * RowSize.x + RowGap.x, 3.0f * RowSize.y + 2.0f * RowGap.y};
  GameObject& grid = ui::UiFactory::CreateObject("achievementsGrid", card);
  RectOf(grid).Place(Top, gridSize, {0.0f, -172.0f});
  auto& layout = grid.AddComponent<ui::GridLayoutGroup>();
  layout.cellSize = RowSize;
  layout.spacing = RowGap;
  layout.constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
  layout.constraintCount = 2;

  // The registry lives outside the panel so that it is found while the panel is closed.
  GameObject& registry = ui::UiFactory::CreateObject("AchievementsManager", canvasRoot);
  registry.AddComponent<engagement::AchievementsManager>().achievementsGrid.Reset(&layout);
  screen.Refresh(grid);

  engine::Ref<engagement::AchievementsScreen> screenRef(&screen);
  ui::Button& close =
      MakeButton("AchievementsCloseButton", card, "CLOSE", ui::ButtonStyle::Secondary,
                 {360.0f, ButtonHeight}, Bottom, {0.0f, 40.0f});
  close.onClick.AddListener([screenRef] {
    if (screenRef) screenRef->Close();
  });
  return panel;
}

}  // namespace

EngagementPanels BuildEngagementPanels(engine::GameObject& canvasRoot) {
  EngagementPanels panels;
  panels.dailyRewardPanel.Reset(&BuildDailyRewardPanel(canvasRoot));
  panels.achievementsPanel.Reset(&BuildAchievementsPanel(canvasRoot));
  panels.dailyRewardPanel->SetActive(false);
  panels.achievementsPanel->SetActive(false);
  return panels;
}

}  // namespace trailhead::content
