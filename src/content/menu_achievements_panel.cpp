/*
 * Builds the achievements screen out of interface parts: a dimmed panel with a card, a two-column
 * grid and a close button. The builder stores a row factory on the screen component, and a refresh
 * of the grid then calls it with a definition to get a row. A row is a tree of labels, bar, badge
 * and button whose pieces are handed to its element component, which is returned as the row's
 * view. The factory therefore has to be set before the first refresh, and it must own whatever it
 * needs later.
 */
#include "content/menu_achievements_panel.h"

#include <string>

#include "engagement/achievement_element.h"
#include "engagement/achievements_manager.h"
#include "engagement/achievements_screen.h"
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

namespace trailhead::content {
namespace {

using namespace widgets;

constexpr glm::vec2 BottomLeft{0.0f, 0.0f};
// Wide enough for seven tiles (as the daily calendar), narrow enough for a 4:3 window at the
// reference height.
constexpr glm::vec2 CardSize{1640.0f, 960.0f};

// The left part of a row is 760 - 250 = 510 wide and holds the texts and the bar; changing the
// width here also moves the bar, the labels and the grid, which are computed from it.
constexpr glm::vec2 RowSize{760.0f, 186.0f};
constexpr glm::vec2 RowGap{24.0f, 20.0f};
constexpr float RowSide = 250.0f;  // the right part: claim button or badge
constexpr float StateWidth = 170.0f;

// The bar takes what the state label and the side part leave: 760 - 250 - 60 - 170 = 280 wide,
// starting at 30 + 170 = 200. It so ends at 480, level with the header and the description (30 +
// 450).
ui::Slider& ProgressBar(GameObject& row, const Sprites& sprites) {
  const glm::vec2 size{RowSize.x - RowSide - 60.0f - StateWidth, 24.0f};
  ui::Slider& bar = ui::UiFactory::CreateSlider("Progress", row, size);
  RectOf(bar.gameObject()).Place(BottomLeft, size, {30.0f + StateWidth, 26.0f});
  // A read-out, not a control: no handle, and nothing in it takes the pointer (a disabled
  // slider would grey the fill out).
  bar.gameObject().GetComponent<ui::Image>()->raycastTarget = false;
  // The slider's parts are found by the names the factory gives its children, so a renamed child
  // would silently keep its default look. The background and the fill area are stretched over the
  // bar's whole height.
  for (const auto& child : bar.gameObject().children()) {
    if (child->name == "Handle Slide Area") child->SetActive(false);
    if (child->name == "Background" || child->name == "Fill Area")
      RectOf(*child).SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    if (auto* image = child->GetComponent<ui::Image>()) {
      image->raycastTarget = false;
      image->color = Rgb(Palette::UiPanel);
      UseSprite(*image, sprites.button);
    }
  }
  // The fill is reached through the slider's own reference and gets a different sprite from the
  // track, so it is styled after the loop has dressed the direct children.
  if (bar.fillRect) {
    if (auto* fill = bar.fillRect->gameObject().GetComponent<ui::Image>())
      UseSprite(*fill, sprites.disc);
  }
  return bar;
}

// The medal hangs under the text and the ribbon under the medal, so switching the text object on
// or off takes the whole badge with it. It starts hidden because it shares the row's right side
// with the claim button.
void Badge(GameObject& row, const Sprites& sprites, engagement::AchievementElement& element) {
  ui::Text& badge = FittedLabel("Badge", row, "CLAIMED",
                                {34.0f, ui::TextAnchor::MiddleLeft, Rgb(Palette::Success), true},
                                Right, {RowSide - 100.0f, 60.0f}, {-24.0f, 0.0f});
  ui::Image& medal = Shape("Medal", badge.gameObject(), Left, glm::vec2(64.0f), {-78.0f, 0.0f},
                           Rgb(Palette::CoinGold));
  UseSprite(medal, sprites.disc, false);
  ui::Image& ribbon =
      Shape("Ribbon", medal.gameObject(), Centre, glm::vec2(30.0f), {0.0f, 0.0f}, Rgb(0xD99A1E));
  UseSprite(ribbon, sprites.disc, false);
  badge.gameObject().SetActive(false);
  element.rewardText.Reset(&badge);
}

// The definition gives nothing but its id here, for the object's name; header, description and
// state start as empty labels that are filled through the element.
sdk::AchievementRowView& BuildAchievementRow(GameObject& grid, const Sprites& sprites,
                                             const sdk::AchievementDefinition& definition) {
  ui::Image& background =
      ui::UiFactory::CreateImage("AchievementRow" + std::to_string(definition.id), grid, RowSize,
                                 Rgb(Palette::SecondaryButton));
  UseSprite(background, sprites.button);
  GameObject& row = background.gameObject();
  row.AddComponent<engine::Animator>(engine::AnimatorController::FadeIn("Fade"));
  auto& element = row.AddComponent<engagement::AchievementElement>();
  // The row's background doubles as the element's icon, so whatever is done to the icon shows
  // across the whole row.
  element.icon.Reset(&background);

  const float textWidth = RowSize.x - RowSide - 60.0f;
  element.header.Reset(&FittedLabel("Header", row, "",
                                    {42.0f, ui::TextAnchor::MiddleLeft, White(), true}, TopLeft,
                                    {textWidth, 52.0f}, {30.0f, -14.0f}));
  element.descriptionText.Reset(
      &FittedLabel("Description", row, "", {30.0f, ui::TextAnchor::MiddleLeft, MutedText(), false},
                   TopLeft, {textWidth, 40.0f}, {30.0f, -68.0f}));
  // The label is 170 - 14 = 156 wide from 30, so it stops at 186 and leaves 14 before the bar at
  // 200.
  element.state.Reset(&FittedLabel(
      "State", row, "", {26.0f, ui::TextAnchor::MiddleLeft, Rgb(Palette::PrimaryButton), true},
      BottomLeft, {StateWidth - 14.0f, 34.0f}, {30.0f, 21.0f}));
  element.progressBar.Reset(&ProgressBar(row, sprites));
  Badge(row, sprites, element);
  element.claimButton.Reset(&MakeButton(row, sprites,
                                        {"ClaimButton",
                                         "CLAIM",
                                         ui::ButtonStyle::Success,
                                         Right,
                                         {RowSide - 40.0f, 120.0f},
                                         {-24.0f, 0.0f}},
                                        frontend::PlayButtonClick));
  return element;
}

}  // namespace

GameObject& BuildAchievementsPanel(GameObject& canvasRoot, const Sprites& sprites) {
  GameObject& panel = DimmedScreen("AchievementsPanel", canvasRoot, 0.6f);
  auto& screen = panel.AddComponent<engagement::AchievementsScreen>();
  // The rows are built again at each refresh, long after the scene's builders have returned.
  screen.rowFactory = [sprites](GameObject& grid, const sdk::AchievementDefinition& definition)
      -> sdk::AchievementRowView& { return BuildAchievementRow(grid, sprites, definition); };
  GameObject& card = Card(panel, sprites, CardSize, 0.96f);
  CardTitle(card, "ACHIEVEMENTS", Rgb(Palette::PrimaryButton), Rgb(Palette::PrimaryButton),
            EngagementTitle);

  // Two columns and three rows come to 2 × 760 + 24 = 1544 by 3 × 186 + 2 × 20 = 598, which leaves
  // 48 on either side of the 1640 card. A seventh row would need a fourth line, beyond this
  // height.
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
  // The first fill has to follow the assignment of the row factory, since the rows are made by it.
  screen.Refresh(grid);

  // The button's callback holds a checked reference instead of a raw pointer, so a click does
  // nothing once the screen is gone.
  engine::Ref<engagement::AchievementsScreen> screenRef(&screen);
  EngagementCloseButton(card, sprites, "AchievementsCloseButton", {0.0f, 40.0f}, [screenRef] {
    if (screenRef) screenRef->Close();
  });
  return panel;
}

}  // namespace trailhead::content
