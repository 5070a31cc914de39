/*
 * Simulates pointer drags on a small screen and checks which of them reach the turntable and the
 * orbit camera. A drag over the display goes through its drag area to the orbit camera, and the
 * turntable, which holds the same orbit camera, turns along with it. A drag that begins on the
 * button must leave both alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/ui/ui_factory.h"
#include "tests/ui/ui_fixture.h"
#include "world/cam_rotate.h"
#include "world/camera_rotate.h"
#include "world/display_drag_area.h"

namespace trailhead::testing {
namespace {

// Gives 0 for +Z and 90 for +X. The value jumps between 180 and -180, so a difference of two yaws
// holds only for turns that do not cross -Z.
float Yaw(const engine::Transform& transform) {
  const glm::vec3 forward = transform.forward();
  return glm::degrees(std::atan2(forward.x, forward.z));
}

// The vehicle selection's arrangement: the filmed display beside a BACK button, the display's
// drags shared by the orbit camera and the turntable.
class DisplayDragAreaTest : public UiTest {
 protected:
  DisplayDragAreaTest() {
    ui::Canvas& canvas = ui::UiFactory::CreateCanvas("Canvas");
    ui::Image& view = ui::UiFactory::CreateImage("DisplayView", canvas.gameObject(),
                                                 {900.0f, 700.0f}, glm::vec4(1.0f));
    RectOf(view.gameObject()).Place({0.5f, 0.5f}, {900.0f, 700.0f}, {200.0f, 0.0f});
    view.raycastTarget = true;
    display = &view.gameObject();
    ui::Button& button = ui::UiFactory::CreateButton("BackButton", canvas.gameObject(), "BACK");
    RectOf(button.gameObject()).Place({0.0f, 1.0f}, {360.0f, 120.0f}, {48.0f, -48.0f});
    button.onClick.AddListener([this] { ++backClicks; });
    back = &button.gameObject();

    table = &engine.CreateObject("Turntable");
    orbit = &engine.CreateObject("DisplayCamera").AddComponent<world::CameraRotate>();
    orbit->targetObject = table;
    auto& turntable = table->AddComponent<world::CamRotate>();
    turntable.target = table;
    turntable.orbit = orbit;
    turntable.speed = 0.0f;  // every turn comes from the pointer
    view.gameObject().AddComponent<world::DisplayDragArea>().orbit = orbit;
    Frames(1);
  }

  engine::GameObject* display = nullptr;
  engine::GameObject* back = nullptr;
  engine::GameObject* table = nullptr;
  world::CameraRotate* orbit = nullptr;
  int backClicks = 0;
};

TEST_F(DisplayDragAreaTest, OnlyADragThatStartsOverTheDisplayTurnsTheJeep) {
  const struct {
    const char* from;
    bool turns;
  } cases[] = {{"BackButton", false}, {"DisplayView", true}};
  for (const auto& c : cases) {
    // The string_view makes this a comparison of text; two plain char pointers would compare by
    // address.
    engine::GameObject& start = c.from == std::string_view("BackButton") ? *back : *display;
    const std::optional<glm::vec2> at = ui::ScreenCenter(start);
    ASSERT_TRUE(at.has_value()) << c.from;
    // Taken anew for each case, so that a turn is measured from where the case before it left off.
    const float yaw = Yaw(table->transform);
    const float orbitYaw = orbit->xDeg();
    ui::Drag(*at, *at + glm::vec2(300.0f, 0.0f));
    // One comparison serves both cases: over 20 degrees must be true for the display and false for
    // the button. The absolute value leaves the direction of the turn open.
    EXPECT_EQ(std::abs(Yaw(table->transform) - yaw) > 20.0f, c.turns) << c.from;
    EXPECT_EQ(orbit->xDeg() != orbitYaw, c.turns) << c.from;
    EXPECT_FALSE(orbit->isDragging()) << c.from;
  }
  // The button is 360 wide, so its edge is 180 from the centre; at a canvas scale of 1 the drag of
  // 300 is released 120 beyond it.
  EXPECT_EQ(backClicks, 0) << "a drag off the button is no click";
}

}  // namespace
}  // namespace trailhead::testing
