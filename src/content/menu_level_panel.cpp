/*
 * Builds the level selection screen: a backdrop and title that depend on the mode, a back button
 * and one grid of level buttons shared by the modes. The level lists are read first, since the
 * longest one decides how many buttons there are and how large a cell can be. The `LevelSelection`
 * component receives the state textures, the level count of each mode and the buttons in level
 * order; clicks on the buttons return to it through a tested reference. Without level lists the
 * screen is still built, with an empty grid.
 */
#include "content/menu_level_panel.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_caller.h"
#include "content/level_definition.h"
#include "frontend/lock_badge.h"
#include "frontend/mode_tint.h"
#include "frontend/mode_title.h"
#include "platform/engine/log.h"
#include "platform/render/palette.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "progress/static_objects.h"

namespace trailhead::content {
namespace {

using namespace widgets;

// Indexed by mode, in the same order as `ModeLooks`; a mode moved in one table must move in the
// other, or its title and colours no longer match.
constexpr std::array<const char*, LevelLists::ModeCount> ModeTitles{"JUNGLE", "DESERT", "SNOW"};

// The level states read apart by colour: next to play outlined in orange, passed in green,
// locked in dark slate.
struct LevelSprites {
  ui::RoundedSprite playable =
      BakedRoundedSprite(28, Rgb(0x22303C), Rgb(Palette::PrimaryButton), 8);
  ui::RoundedSprite completed = BakedRoundedSprite(28, Rgb(0x3C8C40), Rgb(Palette::Success), 8);
  ui::RoundedSprite locked = BakedRoundedSprite(28, Rgb(0x1A232C), Rgb(0x3A4855), 8);
  // The padlock on a locked tile: a shackle over a rounded body.
  ui::RoundedSprite lockBody = BakedRoundedSprite(8, Rgb(0xC9D3DD), Rgb(0x9AA8B6), 3);
  ui::RoundedSprite lockShackle = MakeRingSprite(18, 7);
};

// Each mode's look behind the grid: its sky washed over the top, its ground along the bottom;
// wider than any screen, so that no edge shows on a wide phone.
struct ModeLook {
  std::uint32_t sky;
  std::uint32_t ground;
};
constexpr std::array<ModeLook, LevelLists::ModeCount> ModeLooks{{
    {Palette::JungleSkyTop, Palette::JungleFoliage},
    {Palette::DesertSkyTop, Palette::SandDark},
    {Palette::SnowSkyTop, Palette::IceRock},
}};

// Adds two `ModeTint` components to the panel, one for each image, and gives both a colour per
// mode in table order. `skyTint` is still used after the second component is added, so references
// from `AddComponent` must stay valid.
void ModeBackdrop(GameObject& panel) {
  ui::Image& sky = Shape("ModeSky", panel, Centre, {4000.0f, 1200.0f}, {0.0f, 0.0f}, White());
  ui::Image& ground = Shape("ModeGround", panel, Bottom, {4000.0f, 330.0f}, {0.0f, 0.0f}, White());
  auto& skyTint = panel.AddComponent<frontend::ModeTint>();
  skyTint.image = &sky;
  auto& groundTint = panel.AddComponent<frontend::ModeTint>();
  groundTint.image = &ground;
  for (const ModeLook& look : ModeLooks) {
    skyTint.colors.push_back(Rgb(look.sky, 0.42f));
    groundTint.colors.push_back(Rgb(look.ground, 0.7f));
  }
  // Both images are created white; starting them on the first mode's colours avoids showing that
  // white before a tint is applied.
  sky.color = skyTint.colors.front();
  ground.color = groundTint.colors.front();
}

frontend::LockBadge& LockIcon(ui::Button& button, const LevelSprites& sprites, glm::vec2 cell) {
  // The icon scales with the cell up to a limit: a cell 130 high gives 31.2, one 300 high would
  // give 72 and is held at 64. The shackle, body and keyhole are fractions of this size, so they
  // keep their fit.
  const float size = std::min(64.0f, cell.y * 0.24f);
  GameObject& lock = ui::UiFactory::CreateObject("Lock", button.gameObject());
  Place(lock, TopRight, {size, size}, {-size * 0.22f, -size * 0.22f});
  ui::Image& shackle =
      Shape("Shackle", lock, Top, {size * 0.62f, size * 0.7f}, {0.0f, 0.0f}, Rgb(0x9AA8B6));
  UseSprite(shackle, sprites.lockShackle);
  ui::Image& body = Shape("Body", lock, Bottom, {size, size * 0.62f}, {0.0f, 0.0f}, White());
  UseSprite(body, sprites.lockBody);
  Shape("Keyhole", lock, Bottom, {size * 0.14f, size * 0.24f}, {0.0f, size * 0.18f}, Rgb(0x1A232C));
  auto& badge = button.gameObject().AddComponent<frontend::LockBadge>();
  badge.button = &button;
  badge.badge = &lock;
  return badge;
}
constexpr glm::vec2 GridArea{1600.0f, 640.0f};
// Compared with the zero-based index, so the first tile with the skip caption has index 11 and
// shows the number 12.
constexpr int LastLevelOpenedByPlay = 10;
constexpr float GridSpacing = 40.0f;
constexpr int MaxGridColumns = 5;

struct GridShape {
  int columns = 1;
  glm::vec2 cell{0.0f};
};

// Chooses columns and cell size for a number of buttons. Fifteen give 5 columns and (15 + 4) / 5 =
// 3 rows, with cells (1600 - 160) / 5 = 288 wide and (640 - 80) / 3 = 186.7 high.
GridShape ShapeGrid(int buttons) {
  GridShape shape;
  // No buttons count as one here and in the row count, which keeps both divisors above zero.
  shape.columns = std::clamp(buttons, 1, MaxGridColumns);
  const int rows = (std::max(buttons, 1) + shape.columns - 1) / shape.columns;
  // Divides what the gaps leave of the area, then clamps it. Three buttons in a row would get
  // 506.7 of width each and are held at 420.
  const auto fit = [](float area, int count, float most, float least) {
    const float share =
        (area - GridSpacing * static_cast<float>(count - 1)) / static_cast<float>(count);
    return std::clamp(share, least, most);
  };
  // Four rows come to exactly the least height, (640 - 120) / 4 = 130. From five rows on the cells
  // stay at 130 and the grid grows taller than `GridArea`.
  shape.cell = {fit(GridArea.x, shape.columns, 420.0f, 240.0f),
                fit(GridArea.y, rows, 300.0f, 130.0f)};
  return shape;
}

// Makes one tile in its locked look, both caption and sprite; other states are left to the
// selection controller, which holds the button and the textures.
ui::Button& LevelButton(GameObject& grid, const LevelSprites& sprites, int index, glm::vec2 cell,
                        engine::Ref<frontend::LevelSelection> selection) {
  ui::Button& button = ui::UiFactory::CreateButton("LevelButton" + std::to_string(index), grid,
                                                   progress::StaticObjects::LockedStr,
                                                   ui::ButtonStyle::Secondary, cell);
  auto& background = *button.gameObject().GetComponent<ui::Image>();
  UseSprite(background, sprites.locked);
  background.color = White();
  // The state label stays the first child; the number sits above it.
  ui::Text& state = LabelOf(button);
  // The state label takes the cell from 8 to 38 percent of its height, the number the top 6 to 61
  // percent, so they do not overlap. Font sizes shrink with the cell: 130 high gives 26 and 65.
  Place(state.gameObject(), Bottom, {cell.x - 32.0f, cell.y * 0.3f}, {0.0f, cell.y * 0.08f});
  state.fontSize = std::min(36.0f, cell.y * 0.2f);
  state.color = White();
  FittedLabel("Number", button.gameObject(), std::to_string(index + 1),
              {std::min(110.0f, cell.y * 0.5f), ui::TextAnchor::MiddleCenter, White(), true}, Top,
              {cell.x - 32.0f, cell.y * 0.55f}, {0.0f, -cell.y * 0.06f});
  button.onClick.AddListener([selection, index] {
    if (selection) selection->SelectLevel(index);
  });
  frontend::LockBadge& badge = LockIcon(button, sprites, cell);
  // Completions open levels up to 10; the skip video on a failed mission opens the rest.
  if (index > LastLevelOpenedByPlay) {
    badge.caption = &state;
    badge.lockedCaption = "SKIP TO OPEN";
  }
  return button;
}

}  // namespace

GameObject& BuildLevelPanel(GameObject& root, const Sprites& shared,
                            const std::filesystem::path& contentDir,
                            engine::Ref<frontend::LevelSelection>& selectionOut) {
  const LevelSprites sprites;
  GameObject& panel = Overlay("LevelSelectionPanel", root, 0.65f);
  ModeBackdrop(panel);
  auto& selection = panel.AddComponent<frontend::LevelSelection>();
  selectionOut = &selection;
  // The level selection is one of the screens that asks for an interstitial each time it is
  // shown; the facade's spacing keeps the ads apart.
  panel.AddComponent<ads::AdCaller>();
  const engine::Ref<frontend::LevelSelection> ref = &selection;
  selection.playable = sprites.playable.texture;
  selection.completed = sprites.completed.texture;
  selection.locked = sprites.locked.texture;

  std::string error;
  const std::optional<LevelLists> lists = LoadLevelLists(contentDir, &error);
  // A failed load is logged and not fatal: `levelCounts` stays empty, `longest` stays 0 and no
  // level button is made.
  if (!lists) engine::Log::Error("level selection: " + error);
  int longest = 0;
  if (lists)
    for (const std::vector<std::string>& mode : lists->modes) {
      // One count per mode, in list order. Lists of 15, 10 and 12 levels would give 15 shared
      // buttons.
      selection.levelCounts.push_back(static_cast<int>(mode.size()));
      longest = std::max(longest, static_cast<int>(mode.size()));
    }

  BackButton(panel, shared, "LevelBackButton", 280.0f, [ref] {
    if (ref) ref->Back();
  });
  ui::Text& title = FittedLabel("Title", panel, ModeTitles[0],
                                {80.0f, ui::TextAnchor::MiddleCenter, White(), true}, Top,
                                {900.0f, ButtonHeight}, {0.0f, -Margin});
  auto& modeTitle = panel.AddComponent<frontend::ModeTitle>();
  modeTitle.title = &title;
  modeTitle.titles.assign(ModeTitles.begin(), ModeTitles.end());
  FittedLabel("Subtitle", panel, "SELECT A LEVEL",
              {40.0f, ui::TextAnchor::MiddleCenter, MutedText(), true}, Top, {900.0f, 60.0f},
              {0.0f, -Margin - ButtonHeight - 8.0f});

  // Shaped once for the longest mode, so the cells keep their size when the mode changes.
  const GridShape shape = ShapeGrid(longest);
  GameObject& grid = ui::UiFactory::CreateObject("LevelGrid", panel);
  Place(grid, Centre, GridArea, {0.0f, -70.0f});
  auto& layout = grid.AddComponent<ui::GridLayoutGroup>();
  layout.cellSize = shape.cell;
  layout.spacing = glm::vec2(GridSpacing);
  layout.constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
  layout.constraintCount = shape.columns;
  layout.childAlignment = ui::TextAnchor::MiddleCenter;
  // Button position, click index and place in `levelButtons` are the same number, so the order
  // must not change.
  for (int i = 0; i < longest; ++i)
    selection.levelButtons.emplace_back(&LevelButton(grid, sprites, i, shape.cell, ref));
  return panel;
}

}  // namespace trailhead::content
