/*
 * Checks that one image's fill amount tracks what another leaves, so that the two together cover a
 * whole bar. The fixture wires both images to a component on a hidden object. The test then shows
 * the object, reads the result at once, and drives further values through whole frames.
 */
#include <gtest/gtest.h>

#include "platform/ui/fill_remainder.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_factory.h"
#include "tests/ui/ui_fixture.h"

namespace trailhead::testing {
namespace {

class FillRemainderTest : public UiTest {
 protected:
  FillRemainderTest() {
    ui::Canvas& canvas = ui::UiFactory::CreateCanvas("Canvas");
    fill = &ui::UiFactory::CreateImage("Bar", canvas.gameObject(), {600, 40}, glm::vec4(1.0f));
    bar = &fill->gameObject();
    // Hidden before the component is added, so the test's SetActive(true) first shows it with both
    // pointers already set.
    bar->SetActive(false);
    track = &ui::UiFactory::CreateImage("Track", *bar, {600, 40}, glm::vec4(1.0f));
    auto& remainder = bar->AddComponent<ui::FillRemainder>();
    remainder.fill = fill;
    remainder.remainder = track;
  }

  engine::GameObject* bar = nullptr;
  ui::Image* fill = nullptr;
  ui::Image* track = nullptr;
};

TEST_F(FillRemainderTest, CoversWhatTheFillLeavesFromTheMomentItShows) {
  fill->fillAmount = 0.4f;
  bar->SetActive(true);
  EXPECT_FLOAT_EQ(track->fillAmount, 0.6f) << "no frame needed after showing";

  // The remainder is one minus the fill, held within 0 to 1: a fill of 1.5 leaves 0, not -0.5, and
  // -0.5 leaves 1, not 1.5.
  const struct {
    float fill;
    float remainder;
  } cases[] = {{0.0f, 1.0f}, {0.25f, 0.75f}, {1.0f, 0.0f}, {1.5f, 0.0f}, {-0.5f, 1.0f}};
  for (const auto& c : cases) {
    fill->fillAmount = c.fill;
    Frames();
    EXPECT_FLOAT_EQ(track->fillAmount, c.remainder) << "fill " << c.fill;
  }
}

}  // namespace
}  // namespace trailhead::testing
