/*
 * Checks where canvas scaling, anchors, local scale and layout groups put things in window pixels.
 * The tests build small object trees, lay them out either through a frame and a fill or by calling
 * Layout with a window size, and only then read scale factors and pixel rectangles. Anchors count
 * y upwards from the bottom, while pixel rectangles count it downwards from the window's top, so
 * expected positions have y flipped.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/engine/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/ui_factory.h"
#include "tests/ui/ui_fixture.h"

namespace trailhead::testing {
namespace {

using ui::Rect;

struct WindowShape {
  const char* name;
  int width;
  int height;
};

class CanvasLayout : public UiTest, public ::testing::WithParamInterface<WindowShape> {};

TEST_P(CanvasLayout, CornersStayInCornersAndCentredPanelStaysWhole) {
  const WindowShape shape = GetParam();
  SetWindow(shape.width, shape.height);
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("Hud");
  constexpr float Margin = 40.0f;
  // Anchor coordinates with y up, so {0, 1} is the top-left corner and {1, 0} the bottom-right.
  const std::array<glm::vec2, 4> corners{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
  std::array<engine::GameObject*, 4> buttons{};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    auto& button = ui::UiFactory::CreateImage("Corner" + std::to_string(i), canvas.gameObject(),
                                              {200, 120}, glm::vec4(1.0f));
    // Points from the corner towards the centre by Margin on both axes: {0, 0} gives (40, 40) and
    // {1, 1} gives (-40, -40).
    const glm::vec2 inward = (glm::vec2(0.5f) - corners[i]) * 2.0f * Margin;
    RectOf(button.gameObject()).Place(corners[i], {200, 120}, inward);
    buttons[i] = &button.gameObject();
  }
  auto& panel =
      ui::UiFactory::CreateImage("Panel", canvas.gameObject(), {1600, 900}, glm::vec4(1.0f));
  // There is no direct Layout call here, so the size given to SetWindow has to reach the canvas
  // through the frame and the fill.
  Frames();
  Fill();

  // The canvas is designed for 1920 × 1080 and takes the smaller ratio, so the whole design fits.
  // A 1440 × 1080 window gives min(0.75, 1) = 0.75, and 2340 × 1080 gives 1 with spare width at
  // the sides.
  const float scale = std::min(shape.width / 1920.0f, shape.height / 1080.0f);
  const glm::vec2 window(shape.width, shape.height);
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), scale);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Rect px = RectOf(*buttons[i]).pixelRect();
    // Window pixels run down, so a corner at y = 1 (top) is at pixel y = 0.
    const glm::vec2 corner(corners[i].x * window.x, (1.0f - corners[i].y) * window.y);
    // Picks the button's own corner that faces the window corner. A top button uses px.y, its
    // upper edge, and a bottom one uses px.y + px.height.
    const glm::vec2 nearest(corners[i].x > 0.5f ? px.x + px.width : px.x,
                            corners[i].y > 0.5f ? px.y : px.y + px.height);
    // The margin applies on both axes, so the gap is the diagonal of a square with side Margin,
    // about 56.57 units. At a scale of 0.75 that is about 42.4 pixels.
    EXPECT_NEAR(glm::distance(nearest, corner), std::sqrt(2.0f) * Margin * scale, 0.01f)
        << "corner " << i;
    EXPECT_NEAR(px.width, 200.0f * scale, 0.01f);
  }
  // The panel's 1600 × 900 is smaller than the design size, so at the smaller ratio it fits in any
  // window: at 1280 × 592 it is about 877 × 493 pixels.
  const Rect px = RectOf(panel.gameObject()).pixelRect();
  EXPECT_NEAR(px.center().x, window.x / 2, 0.01f);
  EXPECT_NEAR(px.center().y, window.y / 2, 0.01f);
  EXPECT_GE(px.x, 0.0f);
  EXPECT_GE(px.y, 0.0f);
  EXPECT_LE(px.x + px.width, window.x);
  EXPECT_LE(px.y + px.height, window.y);
}

// The last argument turns each shape's name into the test's suffix. GoogleTest accepts only
// letters, digits and underscores there and needs the names to be unique.
INSTANTIATE_TEST_SUITE_P(PhoneShapes, CanvasLayout,
                         ::testing::Values(WindowShape{"Wide16x9", 1920, 1080},
                                           WindowShape{"Phone19x9", 2340, 1080},
                                           WindowShape{"Tablet4x3", 1440, 1080},
                                           WindowShape{"SmallPhone", 1280, 592}),
                         [](const auto& param) { return std::string(param.param.name); });

// Expand takes the smaller of the width and height ratios and Shrink the larger. Matching blends
// them as powers, not as a plain average: 3840 × 1080 has ratios 2 and 1, so a match of 0.5 gives
// the square root of 2, not 1.5.
TEST_F(UiTest, ScaleModesFollowTheWindow) {
  struct Case {
    ui::ScreenMatchMode mode;
    float match;
    glm::ivec2 window;
    float scale;
  };
  const Case cases[] = {
      {ui::ScreenMatchMode::Expand, 0.0f, {2340, 1080}, 1.0f},
      {ui::ScreenMatchMode::Expand, 0.0f, {1440, 1080}, 0.75f},
      {ui::ScreenMatchMode::Shrink, 0.0f, {1440, 1080}, 1.0f},
      {ui::ScreenMatchMode::MatchWidthOrHeight, 0.0f, {3840, 1080}, 2.0f},
      {ui::ScreenMatchMode::MatchWidthOrHeight, 1.0f, {3840, 1080}, 1.0f},
      {ui::ScreenMatchMode::MatchWidthOrHeight, 0.5f, {3840, 1080}, std::sqrt(2.0f)},
  };
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("Canvas");
  for (const Case& c : cases) {
    // One canvas serves all the cases, so mode and match are both set each time; otherwise a value
    // from the previous case would carry over.
    canvas.screenMatchMode = c.mode;
    canvas.matchWidthOrHeight = c.match;
    canvas.Layout(c.window);
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
    // The canvas size is in units, so it grows as the scale falls: 1440 pixels at 0.75 are 1920
    // units wide.
    EXPECT_NEAR(canvas.size().x * canvas.scaleFactor(), static_cast<float>(c.window.x), 0.01f);
  }
}

// The panel's centre stays at (960, 540) while 800 × 400 halves to 400 × 200, which puts its left
// edge at 760 and its top at 440. The child halves to 50 × 50 and ends at the panel's right edge,
// 1160, so it starts at 1110.
TEST_F(UiTest, LocalScaleShrinksAboutThePivotAndCarriesToChildren) {
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("Canvas");
  engine::GameObject& panel = ui::UiFactory::CreateObject("Panel", canvas.gameObject());
  RectOf(panel).Place({0.5f, 0.5f}, {800, 400});
  RectOf(panel).pivot = {0.5f, 0.5f};
  panel.transform.SetLocalScale({0.5f, 0.5f, 1.0f});
  engine::GameObject& child = ui::UiFactory::CreateObject("Child", panel);
  RectOf(child).Place({1.0f, 1.0f}, {100, 100});
  canvas.Layout({1920, 1080});

  EXPECT_EQ(RectOf(panel).pixelRect(), (Rect{760, 440, 400, 200}));
  // The child sits in the panel's top-right corner and shrinks with it.
  EXPECT_EQ(RectOf(child).pixelRect(), (Rect{1110, 440, 50, 50}));
}

// Neighbouring cells are 110 apart across (100 + 10) and 70 down (50 + 20), and the padding moves
// the first one to (20, 30). Five cells fill a block of three columns and two rows, 320 × 120.
TEST_F(UiTest, GridPlacesCellsFromItsStartCorner) {
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("Canvas");
  engine::GameObject& grid = ui::UiFactory::CreateObject("Grid", canvas.gameObject());
  RectOf(grid).Place({0.0f, 1.0f}, {400, 300});  // top-left corner of the window
  auto& layout = grid.AddComponent<ui::GridLayoutGroup>();
  layout.cellSize = {100, 50};
  layout.spacing = {10, 20};
  layout.padding = {20, 0, 30, 0};
  layout.constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
  layout.constraintCount = 3;
  std::vector<engine::GameObject*> cells;
  for (int i = 0; i < 5; ++i)
    cells.push_back(&ui::UiFactory::CreateObject("Cell" + std::to_string(i), grid));
  engine::GameObject& hidden = ui::UiFactory::CreateObject("Hidden", grid);
  // An inactive child takes no part in the layout, which the last expectation confirms through
  // laidOut.
  hidden.SetActive(false);

  struct Case {
    ui::GridLayoutGroup::Corner corner;
    ui::GridLayoutGroup::Axis axis;
    ui::TextAnchor alignment;
    std::array<glm::vec2, 5> topLefts;  // window pixels
  };
  using Corner = ui::GridLayoutGroup::Corner;
  using Axis = ui::GridLayoutGroup::Axis;
  // The start corner decides where cell 0 goes within the block, and the alignment where the block
  // goes within the padded area. From the lower right, cell 0 is at (20 + 220, 30 + 70) = (240,
  // 100) and the row runs left. Centred, the block starts at (20 + 30, 30 + 75) = (50, 105).
  const Case cases[] = {
      {Corner::UpperLeft,
       Axis::Horizontal,
       ui::TextAnchor::UpperLeft,
       {{{20, 30}, {130, 30}, {240, 30}, {20, 100}, {130, 100}}}},
      {Corner::LowerRight,
       Axis::Horizontal,
       ui::TextAnchor::UpperLeft,
       {{{240, 100}, {130, 100}, {20, 100}, {240, 30}, {130, 30}}}},
      {Corner::UpperLeft,
       Axis::Vertical,
       ui::TextAnchor::UpperLeft,
       {{{20, 30}, {20, 100}, {130, 30}, {130, 100}, {240, 30}}}},
      // A 320 × 120 block centred in the 380 × 270 padded area.
      {Corner::UpperLeft,
       Axis::Horizontal,
       ui::TextAnchor::MiddleCenter,
       {{{50, 105}, {160, 105}, {270, 105}, {50, 175}, {160, 175}}}},
  };
  for (const Case& c : cases) {
    layout.startCorner = c.corner;
    layout.startAxis = c.axis;
    layout.childAlignment = c.alignment;
    // The vertical axis fills a column before moving on, so the fixed count is then of rows. Two
    // rows or three columns give the same 3 × 2 block for five cells.
    const bool byColumns = c.axis == Axis::Vertical;
    layout.constraint = byColumns ? ui::GridLayoutGroup::Constraint::FixedRowCount
                                  : ui::GridLayoutGroup::Constraint::FixedColumnCount;
    layout.constraintCount = byColumns ? 2 : 3;
    // At this size the scale is 1, so units equal pixels and exact comparison works.
    canvas.Layout({1920, 1080});
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Rect px = RectOf(*cells[i]).pixelRect();
      EXPECT_EQ(glm::vec2(px.x, px.y), c.topLefts[i]) << "cell " << i;
      EXPECT_EQ(px.size(), glm::vec2(100, 50));
    }
  }
  EXPECT_FALSE(RectOf(hidden).laidOut());
}

// Forced expansion widens the rows from 120 to the column's 300, while their heights stay as set.
// The second row starts at 100 + 10 = 110.
TEST_F(UiTest, VerticalGroupStacksChildrenAtTheirSizes) {
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("Canvas");
  engine::GameObject& column = ui::UiFactory::CreateObject("Column", canvas.gameObject());
  RectOf(column).Place({0.0f, 1.0f}, {300, 500});
  auto& layout = column.AddComponent<ui::VerticalLayoutGroup>();
  layout.spacing = 10;
  layout.childForceExpandWidth = true;
  layout.childAlignment = ui::TextAnchor::UpperCenter;
  std::vector<engine::GameObject*> rows;
  for (float height : {100.0f, 50.0f}) {
    rows.push_back(&ui::UiFactory::CreateObject("Row", column));
    RectOf(*rows.back()).sizeDelta = {120, height};
  }
  canvas.Layout({1920, 1080});
  EXPECT_EQ(RectOf(*rows[0]).pixelRect(), (Rect{0, 0, 300, 100}));
  EXPECT_EQ(RectOf(*rows[1]).pixelRect(), (Rect{0, 110, 300, 50}));
}

}  // namespace
}  // namespace trailhead::testing
