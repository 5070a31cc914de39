/*
 * Checks the UI's draw output without a GPU: each test builds a small canvas, takes the draw list
 * that Fill returns and measures its triangles, colours, textures and clip rects. Covered sums up
 * area and centroid, while DrawnAtPoint works like a one-pixel rasteriser and tells what ends up
 * on top at a point. Expected positions are window pixels with y growing downwards, and most rest
 * on a 1920 by 1080 window whose centre is (960, 540).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_colors.h"
#include "platform/ui/ui_factory.h"
#include "tests/ui/ui_fixture.h"

namespace trailhead::testing {
namespace {

using render::UiDrawList;

// Area in square pixels; the centroid stays at zero when nothing is covered, so check the area
// before using it.
struct Coverage {
  float area = 0.0f;
  glm::vec2 centroid{0.0f};
};

// The area the list's triangles cover (window pixels) and where its middle is.
Coverage Covered(const UiDrawList& list) {
  Coverage result;
  glm::vec2 weighted(0.0f);
  // Overlapping triangles are counted once each, so the area is that of the visible shape only
  // when the list's triangles do not overlap.
  for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    const glm::vec2 a = list.vertices[list.indices[i]].position;
    const glm::vec2 b = list.vertices[list.indices[i + 1]].position;
    const glm::vec2 c = list.vertices[list.indices[i + 2]].position;
    // Half the cross product of two edges; the absolute value makes the winding of the triangle
    // irrelevant.
    const float area = 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    result.area += area;
    // A triangle's middle is the mean of its corners, and weighting it by area keeps the result
    // independent of how the shape was cut up.
    weighted += area * (a + b + c) / 3.0f;
  }
  if (result.area > 0.0f) result.centroid = weighted / result.area;
  return result;
}

// Compares channel by channel. The tolerance of 0.001 is finer than one 8-bit colour step (about
// 0.0039), so neighbouring 8-bit colours still differ.
bool Near(glm::vec4 a, glm::vec4 b) {
  return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(1e-3f)));
}

// Gives each test a fresh canvas to build on; the fixture only refers to it and does not own it.
class Drawing : public UiTest {
 protected:
  Drawing() : canvas(ui::UiFactory::CreateCanvas("Canvas")) {}
  ui::Canvas& canvas;
};

// Area proves how much of the image is filled, and the centroid proves from which side, since the
// same share could be cut from any edge.
TEST_F(Drawing, FillAmountsCoverTheirShareFromTheOrigin) {
  struct Case {
    ui::FillMethod method;
    ui::FillOrigin origin;
    float amount;
    float share;
    glm::vec2 centroidSide;  // sign of the centroid's offset from the centre (window pixels)
  };
  using M = ui::FillMethod;
  using O = ui::FillOrigin;
  // For Horizontal from Left at 0.25, a 100 px strip of the 400 px image remains; its middle lies
  // 150 px left of the centre, hence {-1, 0}. Bottom has a positive y because window y grows
  // downwards.
  const Case cases[] = {
      {M::Horizontal, O::Left, 0.0f, 0.0f, {0, 0}},
      {M::Horizontal, O::Left, 0.25f, 0.25f, {-1, 0}},
      {M::Horizontal, O::Right, 0.5f, 0.5f, {1, 0}},
      {M::Horizontal, O::Left, 1.0f, 1.0f, {0, 0}},
      {M::Vertical, O::Bottom, 0.25f, 0.25f, {0, 1}},
      {M::Vertical, O::Top, 0.5f, 0.5f, {0, -1}},
      {M::Radial360, O::Top, 0.0f, 0.0f, {0, 0}},
      {M::Radial360, O::Top, 0.25f, 0.25f, {1, -1}},   // clockwise from 12 o'clock: top right
      {M::Radial360, O::Bottom, 0.5f, 0.5f, {-1, 0}},  // clockwise from 6 o'clock: the left
      {M::Radial360, O::Right, 0.75f, 0.75f, {-1, 1}},
      {M::Radial360, O::Left, 1.0f, 1.0f, {0, 0}},
      {M::Radial360, O::Top, 1.7f, 1.0f, {0, 0}},  // clamped
  };
  auto& image = ui::UiFactory::CreateImage("Timer", canvas.gameObject(), {400, 200}, glm::vec4(1));
  const glm::vec2 center(960, 540);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " origin " +
                 std::to_string(static_cast<int>(c.origin)) + " amount " +
                 std::to_string(c.amount));
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillAmount = c.amount;
    const Coverage covered = Covered(Fill());
    EXPECT_NEAR(covered.area / (400.0f * 200.0f), c.share, 1e-3f);
    // An empty fill has no centroid to compare.
    if (c.share == 0.0f) continue;
    const glm::vec2 offset = covered.centroid - center;
    for (int axis = 0; axis < 2; ++axis) {
      if (c.centroidSide[axis] == 0.0f) {
        EXPECT_NEAR(offset[axis], 0.0f, 0.5f) << "axis " << axis;
      } else {
        // A positive product means the offset points to the expected side; asking for more than 1
        // px keeps rounding noise from passing as a direction.
        EXPECT_GT(offset[axis] * c.centroidSide[axis], 1.0f) << "axis " << axis;
      }
    }
  }
}

// Turned objects draw turned about their pivot, their children with them, as seen face-on;
// hit-testing keeps to the unturned rect.
TEST_F(Drawing, TurnedObjectsDrawTurnedAboutTheirPivotWithTheirChildren) {
  auto& bar = ui::UiFactory::CreateImage("Bar", canvas.gameObject(), {400, 100}, glm::vec4(1));
  auto& tip = ui::UiFactory::CreateImage("Tip", bar.gameObject(), {50, 50}, glm::vec4(1));
  // The bar reaches 200 px right of its centre and the tip is 50 px wide, so the tip's middle sits
  // at 200 - 25 = 175 px.
  RectOf(tip.gameObject()).Place({1.0f, 0.5f}, {50, 50});  // inside the bar's right end
  const glm::vec2 centre(960, 540);
  struct Case {
    glm::vec3 eulerDegrees;
    float barWidth, barHeight;  // of the drawn bar's bounds, window pixels
    glm::vec2 tipOffset;        // of the tip's centroid from the centre
  };
  // A turn of 60 degrees about y scales widths by cos 60 = 0.5: the bar shrinks from 400 to 200 px
  // and the tip's offset from 175 to 87.5. The 90 degree turn swaps the bar's width and height.
  const Case cases[] = {
      {{0, 0, 0}, 400, 100, {175, 0}},
      {{0, 0, 90}, 100, 400, {0, -175}},   // counter-clockwise: the right end goes up
      {{0, 60, 0}, 200, 100, {87.5f, 0}},  // about the upright axis it narrows, like a coin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.eulerDegrees.y) + " " + std::to_string(c.eulerDegrees.z));
    bar.gameObject().transform.SetLocalRotation(engine::EulerToQuat(c.eulerDegrees));
    // Hiding the tip leaves the bounds to the bar alone. Further down the roles swap: only the
    // bar's image component is disabled, so its object still passes its rotation on to the tip.
    tip.SetEnabled(false);
    const UiDrawList alone = Fill();
    // Starts inverted, so that the first vertex sets both bounds.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const render::UiVertex& v : alone.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    EXPECT_NEAR(hi.x - lo.x, c.barWidth, 0.5f);
    EXPECT_NEAR(hi.y - lo.y, c.barHeight, 0.5f);
    EXPECT_NEAR(glm::length((lo + hi) * 0.5f - centre), 0.0f, 0.5f) << "turned about its pivot";
    tip.SetEnabled(true);
    bar.SetEnabled(false);
    const glm::vec2 tipAt = Covered(Fill()).centroid - centre;
    EXPECT_NEAR(tipAt.x, c.tipOffset.x, 0.5f);
    EXPECT_NEAR(tipAt.y, c.tipOffset.y, 0.5f);
    bar.SetEnabled(true);
  }
  // The last case leaves the bar turned by 60 degrees, drawn only out to about 100 px from the
  // centre. The probed point also stays clear of the tip, whose unturned rect covers 150 to 200
  // px, so the bar itself must be the answer.
  EXPECT_EQ(events.Raycast(centre + glm::vec2(100, 0)), &bar.gameObject())
      << "the pointer still finds the unturned rect";
}

// Sorts the quads by colour: one background that fills the button's rect exactly, and one glyph
// per letter that stays inside it. A quad in another colour fails the test.
TEST_F(Drawing, ButtonDrawsItsColourAndItsLabel) {
  ui::Button& button =
      ui::UiFactory::CreateButton("Play", canvas.gameObject(), "PLAY", ui::ButtonStyle::Primary);
  Frames();
  const UiDrawList list = Fill();
  const ui::Rect px = RectOf(button.gameObject()).pixelRect();
  int backgrounds = 0;
  int glyphs = 0;
  // Vertices come four to a quad, and vertices 0 and 2 are opposite corners, which is enough to
  // know an upright rect.
  for (std::size_t q = 0; q + 3 < list.vertices.size(); q += 4) {
    const render::UiVertex& corner = list.vertices[q];
    const glm::vec2 far = list.vertices[q + 2].position;
    if (Near(corner.color, ui::UiColors::PrimaryButton())) {
      EXPECT_EQ(corner.position, glm::vec2(px.x, px.y));
      EXPECT_EQ(far, glm::vec2(px.x + px.width, px.y + px.height));
      ++backgrounds;
    } else if (Near(corner.color, ui::UiColors::PrimaryText())) {
      // The far corner is pulled in by 0.01 px so that a glyph ending right on the edge does not
      // depend on how Contains treats that edge.
      EXPECT_TRUE(px.Contains(corner.position) && px.Contains(far - glm::vec2(0.01f)));
      ++glyphs;
    } else {
      ADD_FAILURE() << "unexpected colour";
    }
  }
  EXPECT_EQ(backgrounds, 1);
  EXPECT_EQ(glyphs, 4);
  // The label's glyphs come from an atlas, drawn after the background.
  ASSERT_FALSE(list.commands.empty());
  // A null texture marks a plain-colour draw, so a texture on the last command shows that the text
  // comes last.
  EXPECT_NE(list.commands.back().texture, nullptr);
}

TEST_F(Drawing, RichTextGivesEachSpanItsColour) {
  ui::Text& text = ui::UiFactory::CreateText("Reward", canvas.gameObject(),
                                             "AB<color=#4CAF50>CD</color><color=red>E</color>");
  // The half alpha must reach the coloured spans too: a tag replaces the red, green and blue but
  // keeps the text's own alpha.
  text.color = glm::vec4(1, 1, 1, 0.5f);
  const UiDrawList list = Fill();
  // Only the five letters make quads; the markup must leave none behind.
  ASSERT_EQ(list.vertices.size(), 5u * 4u);
  const glm::vec4 expected[] = {{1, 1, 1, 0.5f},
                                {1, 1, 1, 0.5f},
                                ui::UiColors::Rgb(0x4CAF50, 0.5f),
                                ui::UiColors::Rgb(0x4CAF50, 0.5f),
                                {1, 0, 0, 0.5f}};
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_TRUE(Near(list.vertices[i * 4].color, expected[i])) << i;
  // Left to right.
  EXPECT_LT(list.vertices[0].position.x, list.vertices[16].position.x);
}

// The text is 48 units high on a 1920 by 1080 canvas, so it is 48 px there, 24 px in a window half
// that size and 96 px in one twice as large. Comparing texture pointers shows which atlas was
// picked.
TEST_F(Drawing, TextUsesTheAtlasNearestItsSizeOnScreen) {
  ui::UiFactory::CreateText("Title", canvas.gameObject(), "Trailhead", 48.0f);
  for (auto [width, height, baked] :
       {std::tuple{1920, 1080, 48}, std::tuple{960, 540, 24}, std::tuple{3840, 2160, 96}}) {
    SetWindow(width, height);
    const UiDrawList list = Fill();
    ASSERT_FALSE(list.commands.empty());
    EXPECT_EQ(list.commands.front().texture,
              ui.fonts().Atlas(ui::FontStyle::Normal, static_cast<float>(baked))->texture())
        << width;
  }
}

// Panel and overhang give two quads, or eight vertices; the inactive image adds none. Drawing
// order puts the panel's vertices first and its child's after them.
TEST_F(Drawing, GroupsMasksAndInactiveObjectsShapeWhatIsDrawn) {
  auto& panel = ui::UiFactory::CreateImage("Panel", canvas.gameObject(), {400, 400}, glm::vec4(1));
  panel.gameObject().AddComponent<ui::CanvasGroup>().alpha = 0.5f;
  panel.gameObject().AddComponent<ui::RectMask>();
  auto& overhang = ui::UiFactory::CreateImage("Overhang", panel.gameObject(), {800, 100},
                                              glm::vec4(1, 0, 0, 0.8f));
  auto& hidden = ui::UiFactory::CreateImage("Hidden", panel.gameObject(), {10, 10}, glm::vec4(1));
  hidden.gameObject().SetActive(false);
  const UiDrawList list = Fill();
  ASSERT_EQ(list.vertices.size(), 8u);
  EXPECT_FLOAT_EQ(list.vertices[0].color.a, 0.5f);
  // The group's alpha multiplies the child's own: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(list.vertices[4].color.a, 0.4f);
  ASSERT_FALSE(list.commands.empty());
  // The mask's clip is the panel's rect as x, y, width, height: 960 - 200 = 760 and 540 - 200 =
  // 340. The 800 px wide overhang keeps its full quad and is cut by this clip.
  EXPECT_EQ(list.commands.back().clip, glm::vec4(760, 340, 400, 400));
  (void)overhang;
}

TEST_F(Drawing, HigherCanvasDrawsLater) {
  ui::Canvas& top = ui::UiFactory::CreateCanvas("Popup", 10);
  ui::UiFactory::CreateImage("Front", top.gameObject(), {10, 10}, glm::vec4(0, 1, 0, 1));
  // Raising the canvas that was created first above the popup's 10 shows that the sorting order
  // decides, not the order of creation.
  canvas.sortingOrder = 20;
  ui::UiFactory::CreateImage("Back", canvas.gameObject(), {10, 10}, glm::vec4(1, 0, 0, 1));
  const UiDrawList list = Fill();
  ASSERT_EQ(list.vertices.size(), 8u);
  EXPECT_EQ(list.vertices[0].color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(list.vertices[4].color, glm::vec4(1, 0, 0, 1));
}

// What the list draws at `point` (window pixels): the command's texture and the colour and
// UV there, or nothing.
struct DrawnAt {
  // Null for a plain-colour draw. The pointer does not own the texture, so use it only while the
  // list or another owner keeps the texture alive.
  const render::UiTexture* texture;
  glm::vec4 color;
  glm::vec2 uv;
};
// Walks the commands in drawing order and lets each later hit replace the earlier one, so the
// result is the topmost triangle at the point. It ignores the commands' clip rects and does no
// blending.
std::optional<DrawnAt> DrawnAtPoint(const UiDrawList& list, glm::vec2 point) {
  std::optional<DrawnAt> last;
  for (const render::UiDrawCommand& command : list.commands) {
    for (std::uint32_t i = command.firstIndex; i + 2 < command.firstIndex + command.indexCount;
         i += 3) {
      const render::UiVertex& a = list.vertices[list.indices[i]];
      const render::UiVertex& b = list.vertices[list.indices[i + 1]];
      const render::UiVertex& c = list.vertices[list.indices[i + 2]];
      const glm::vec2 ab = b.position - a.position;
      const glm::vec2 ac = c.position - a.position;
      // Twice the signed area of the triangle. Dividing by it gives the same weights for either
      // winding, and triangles with almost no area are skipped before the division.
      const float det = ab.x * ac.y - ab.y * ac.x;
      if (std::abs(det) < 1e-6f) continue;
      const glm::vec2 ap = point - a.position;
      // The weights of corners b and c; corner a gets the rest. With v = 0.25 and w = 0.5, a
      // counts for 0.25 in the colour and UV below.
      const float v = (ap.x * ac.y - ap.y * ac.x) / det;
      const float w = (ab.x * ap.y - ab.y * ap.x) / det;
      // The small slack keeps points on an edge shared by two triangles from falling between them.
      if (v < -1e-4f || w < -1e-4f || v + w > 1.0f + 1e-4f) continue;
      last = DrawnAt{command.texture.get(),
                     a.color + v * (b.color - a.color) + w * (c.color - a.color),
                     a.uv + v * (b.uv - a.uv) + w * (c.uv - a.uv)};
    }
  }
  return last;
}

// Where the list's triangles put `point` (window pixels): the UV there, or nothing.
std::optional<glm::vec2> UvAtPoint(const UiDrawList& list, glm::vec2 point) {
  const std::optional<DrawnAt> drawn = DrawnAtPoint(list, point);
  return drawn.has_value() ? std::optional<glm::vec2>(drawn->uv) : std::nullopt;
}

// Reads the nearest texel without filtering. The clamp matters at uv 1.0, which would otherwise
// index one past the last column or row; the alpha is the fourth byte of a texel.
float AlphaAt(const render::UiTexture& texture, glm::vec2 uv) {
  const int x =
      std::clamp(static_cast<int>(uv.x * texture.image.width), 0, texture.image.width - 1);
  const int y =
      std::clamp(static_cast<int>(uv.y * texture.image.height), 0, texture.image.height - 1);
  return texture.image.rgba[static_cast<std::size_t>((y * texture.image.width + x) * 4 + 3)];
}

// A software rasteriser shades every pixel a quad covers, so see-through parts of large
// sprites are left out; what shows must stay exactly where it was.
TEST_F(Drawing, SeeThroughPartsOfLargeSpritesAreLeftOut) {
  // A coveredAtMost of 1 only forbids drawing more than the full rect; a lower value also requires
  // the middle to be left out.
  struct Case {
    const char* name;
    ui::RoundedSprite sprite;
    bool sliced;
    glm::vec2 size;
    float coveredAtMost;  // share of the rect's area
  };
  const Case cases[] = {
      {"stretched ring", ui::MakeRoundedOutlineSprite(64, 9), false, {400, 400}, 0.55f},
      {"sliced outline", ui::MakeRoundedOutlineSprite(24, 5), true, {400, 300}, 0.5f},
      {"sliced solid panel", ui::MakeRoundedRectSprite(24), true, {400, 300}, 1.0f},
      {"small ring, drawn whole", ui::MakeRoundedOutlineSprite(64, 9), false, {40, 40}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& image = ui::UiFactory::CreateImage(c.name, canvas.gameObject(), c.size, glm::vec4(1));
    image.sprite = c.sprite.texture;
    image.border = c.sliced ? c.sprite.border : glm::vec4(0.0f);
    Frames();
    const UiDrawList list = Fill();
    // One extra square pixel allows for float error in the summed areas.
    EXPECT_LE(Covered(list).area, c.coveredAtMost * c.size.x * c.size.y + 1.0f);
    // Every visible texel of the whole sprite (as the plain quad would have drawn it) is
    // still drawn, with the same UV; the middle of outlines is not drawn at all.
    const glm::vec2 topLeft = glm::vec2(960, 540) - c.size * 0.5f;
    int missing = 0;
    // Samples pixel centres, every third one in both directions, which keeps the sweep short: 134
    // by 134 points for the 400 px ring.
    for (float y = 0.5f; y < c.size.y; y += 3.0f) {
      for (float x = 0.5f; x < c.size.x; x += 3.0f) {
        const std::optional<glm::vec2> uv = UvAtPoint(list, topLeft + glm::vec2(x, y));
        // Only a stretched sprite maps position to UV in a straight line, as x / width and y /
        // height. Slicing keeps the borders at their own scale, so for sliced sprites only the
        // area and the middle are checked.
        if (!c.sliced) {
          const glm::vec2 whole = glm::vec2(x, y) / c.size;
          if (uv.has_value()) {
            EXPECT_NEAR(uv->x, whole.x, 1e-3f);
            EXPECT_NEAR(uv->y, whole.y, 1e-3f);
          } else if (AlphaAt(*c.sprite.texture, whole) > 0.0f) {
            // A gap is allowed only over a fully transparent texel. Misses are counted, not
            // reported one by one, so a broken cut gives a single failure.
            ++missing;
          }
        }
      }
    }
    EXPECT_EQ(missing, 0);
    if (c.coveredAtMost < 1.0f) {
      EXPECT_FALSE(UvAtPoint(list, {960, 540}).has_value());
    }
    // Takes this image out of the next case's draw list.
    image.gameObject().SetActive(false);
  }
}

// Nearest-texel lookup like AlphaAt, but for all four channels, scaled from 0..255 to 0..1 so that
// it can be multiplied with a tint.
glm::vec4 TexelAt(const render::UiTexture& texture, glm::vec2 uv) {
  const int x =
      std::clamp(static_cast<int>(uv.x * texture.image.width), 0, texture.image.width - 1);
  const int y =
      std::clamp(static_cast<int>(uv.y * texture.image.height), 0, texture.image.height - 1);
  const auto* texel =
      &texture.image.rgba[static_cast<std::size_t>((y * texture.image.width + x) * 4)];
  return glm::vec4(texel[0], texel[1], texel[2], texel[3]) / 255.0f;
}

// Parts of a sprite that are one colour all over (the inside of a solid panel or shape) cost
// a software rasteriser a texture lookup per pixel for nothing: they are drawn in plain
// colour, the texel's colour times the tint, and every other visible part still sampled.
TEST_F(Drawing, OneColourPartsOfSpritesDrawInPlainColour) {
  struct Case {
    const char* name;
    ui::RoundedSprite sprite;
    bool sliced;
    bool plainMiddle;
  };
  auto gradient = std::make_shared<render::UiTexture>();
  gradient->image.width = gradient->image.height = 32;
  // The shade rises by 8 per column, from 0 to 248, so no area wider than one texel has a single
  // colour and the whole sprite must stay sampled.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const auto shade = static_cast<std::uint8_t>(x * 8);
      gradient->image.rgba.insert(gradient->image.rgba.end(), {shade, shade, 255, 255});
    }
  }
  const Case cases[] = {
      {"sliced solid panel", ui::MakeRoundedRectSprite(24), true, true},
      {"stretched solid shape", ui::MakeRoundedRectSprite(32), false, true},
      {"stretched gradient", {gradient, glm::vec4(0.0f)}, false, false},
  };
  const glm::vec4 tint(0.2f, 0.4f, 0.6f, 0.9f);
  const glm::vec2 size(400, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& image = ui::UiFactory::CreateImage(c.name, canvas.gameObject(), size, tint);
    image.sprite = c.sprite.texture;
    image.border = c.sliced ? c.sprite.border : glm::vec4(0.0f);
    Frames();
    const UiDrawList list = Fill();
    const std::optional<DrawnAt> middle = DrawnAtPoint(list, {960, 540});
    ASSERT_TRUE(middle.has_value());
    // The middle is the part that can go plain in the solid sprites, and a null texture is how a
    // plain draw shows.
    EXPECT_EQ(middle->texture == nullptr, c.plainMiddle);
    const glm::vec2 topLeft = glm::vec2(960, 540) - size * 0.5f;
    int plain = 0;
    for (float y = 0.5f; y < size.y; y += 5.0f) {
      for (float x = 0.5f; x < size.x; x += 5.0f) {
        const std::optional<DrawnAt> drawn = DrawnAtPoint(list, topLeft + glm::vec2(x, y));
        // Skips points that are not drawn or are still sampled; only the plain ones have a colour
        // that can be checked from the vertices alone.
        if (!drawn.has_value() || drawn->texture != nullptr) continue;
        ++plain;
        // What the sprite shows there, sampled from its middle, times the tint.
        const glm::vec4 expected = tint * TexelAt(*c.sprite.texture, {0.5f, 0.5f});
        // Asserting stops at the first wrong point instead of reporting up to 80 * 60 = 4800 of
        // them.
        ASSERT_TRUE(Near(drawn->color, expected)) << x << "," << y;
      }
    }
    // Works both ways: solid sprites must have plain points, and the gradient must have none at
    // all.
    EXPECT_EQ(plain > 0, c.plainMiddle);
    image.gameObject().SetActive(false);
  }
}

TEST_F(Drawing, FortyButtonPanelBatchesIntoFewCommands) {
  auto& panel = ui::UiFactory::CreatePanel("Levels", canvas.gameObject());
  for (int i = 0; i < 40; ++i) {
    ui::Button& button =
        ui::UiFactory::CreateButton("Level" + std::to_string(i), panel.gameObject(),
                                    std::to_string(i + 1), ui::ButtonStyle::Secondary, {180, 120});
    // Lays out 8 columns by 5 rows, centred on the panel: button 0 is at (-700, -280) and button
    // 39 at (700, 280). The 200 by 140 spacing leaves 20 px between the 180 by 120 buttons, so
    // none overlap.
    RectOf(button.gameObject()).anchoredPosition = {(i % 8) * 200.0f - 700.0f,
                                                    (i / 8) * 140.0f - 280.0f};
  }
  Frames();
  const UiDrawList list = Fill();
  // One panel plus a background and a label for each button gives 81 graphics.
  EXPECT_EQ(ui.lastStats().graphics, 1 + 40 * 2);
  // The labels and the buttons' rounded edges share the atlas; each button's solid middle is
  // a plain-colour draw of its own, which costs less than sampling its pixels.
  EXPECT_LE(list.commands.size(), 3u + 2u * 40u);
}

}  // namespace
}  // namespace trailhead::testing
