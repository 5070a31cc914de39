#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/ui_factory.h"
#include "tests/ui/ui_fixture.h"

namespace trailhead::testing {
namespace {

using ui::Rect;

// A canvas that keeps in the screen's safe area and a SafeArea group below it, both from the
// same policy: each edge is kept clear once, by the larger inset, never by their sum; the
// reserved top (the bar behind the banners) counts on top of the screen's own; and a
// full-window backdrop under the group still reaches the window's edges.
TEST_F(UiTest, TheSafeAreaIsKeptOnceWhereverItIsAskedFor) {
  struct Case {
    const char* name;
    glm::ivec2 window;
    ui::SafeAreaInsets device;  // the device's own, as the settings give it
    float reservedTop;          // pixels
    bool canvasKeeps;
    Rect expected;  // the group's child, window pixels
  };
  const std::vector<Case> cases = {
      {"wide phone, both ask", {2400, 1080}, {}, 0.0f, true, {120, 24, 2160, 1032}},
      {"wide phone, the group alone", {2400, 1080}, {}, 0.0f, false, {120, 24, 2160, 1032}},
      {"notched 16:9 under the bar",
       {1280, 720},
       {44, 0, 44, 20},
       88.0f,
       true,
       {44, 88, 1192, 612}},
      {"tablet", {1600, 1200}, {40, 40, 40, 40}, 0.0f, true, {40, 40, 1520, 1120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindow(c.window.x, c.window.y);
    ui::SafeAreaSettings policy;
    policy.device = c.device;
    engine.display().safeArea = policy.AsPolicy();
    engine.display().reservedTopInset = c.reservedTop;
    ui::Canvas& canvas = ui::UiFactory::CreateCanvas("Screen");
    canvas.keepInSafeArea = c.canvasKeeps;
    engine::GameObject& screen = ui::UiFactory::CreateObject("SafeScreen", canvas.gameObject());
    RectOf(screen).FillParent();
    screen.AddComponent<ui::SafeArea>().settings = policy;
    engine::GameObject& backdrop =
        ui::UiFactory::CreateImage("Backdrop", screen, {10, 10}, glm::vec4(1.0f)).gameObject();
    backdrop.AddComponent<ui::FullWindow>();
    engine::GameObject& frame = ui::UiFactory::CreateObject("Frame", screen);
    RectOf(frame).FillParent();
    canvas.Layout(c.window);

    const Rect px = RectOf(frame).pixelRect();
    EXPECT_NEAR(px.x, c.expected.x, 0.5f);
    EXPECT_NEAR(px.y, c.expected.y, 0.5f);
    EXPECT_NEAR(px.width, c.expected.width, 0.5f);
    EXPECT_NEAR(px.height, c.expected.height, 0.5f);
    const Rect whole = RectOf(backdrop).pixelRect();
    EXPECT_NEAR(whole.x, 0.0f, 0.5f);
    EXPECT_NEAR(whole.y, 0.0f, 0.5f);
    EXPECT_NEAR(whole.width, static_cast<float>(c.window.x), 0.5f);
    EXPECT_NEAR(whole.height, static_cast<float>(c.window.y), 0.5f);
    engine.DestroyImmediate(canvas.gameObject());
  }
}

}  // namespace
}  // namespace trailhead::testing
