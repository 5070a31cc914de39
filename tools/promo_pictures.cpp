// Draws the cross-promotion pictures of content/remote/ (the studio's other games): five
// square icons and the popup pictures, flat-shaded in the game's palettes, so that the offline
// feed has real pictures and they can be drawn again after a change.
//   usage: promo_pictures [--out DIR] [--font TTF]
// Writes promo_icon_1.png ... promo_icon_5.png and promo_popup_<game>.png into DIR
// (default: the source tree's content/remote).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <stb_truetype.h>
#include <glm/glm.hpp>

#include "platform/render/png_writer.h"

namespace {

using trailhead::render::Image;

// Drawn at twice the size and halved, so that every edge comes out smooth.
constexpr int Supersample = 2;

// Pixels lie row by row, so (x, y) is at y * width + x. The size is widened to size_t before it is
// multiplied, which keeps the product out of int range limits.
struct Canvas {
  int width;
  int height;
  std::vector<glm::vec4> pixels;

  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}

  // Points outside the canvas are dropped here, so the shapes above it need no clipping of their
  // own: the peaks in Scenery run from x = -0.1 to 1.1 and simply lose their ends.
  void Blend(int x, int y, const glm::vec4& color) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    glm::vec4& p = pixels[static_cast<std::size_t>(y) * width + x];
    // The stored alpha is 1 after any blend, and color.a only sets the mix: black at 0.6 over
    // white leaves 0.4 in each channel.
    p = glm::vec4(glm::mix(glm::vec3(p), glm::vec3(color), color.a), 1.0f);
  }
};

// Takes 0xRRGGBB and ignores higher bits. 0xF29E1F gives 242, 158 and 31 over 255, about 0.95,
// 0.62 and 0.12.
glm::vec4 Hex(unsigned rgb, float alpha = 1.0f) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
          alpha};
}

// Coordinates below are fractions of the picture (0..1, y down), so one recipe serves any size.
void VerticalGradient(Canvas& c, unsigned top, unsigned bottom) {
  for (int y = 0; y < c.height; ++y) {
    // Dividing by height - 1 makes the last row exactly `bottom`; it needs a canvas at least two
    // rows high. Both colours have alpha 1, so this fill replaces whatever the canvas held, which
    // is why each recipe starts with it.
    const glm::vec4 color = glm::mix(Hex(top), Hex(bottom), y / float(c.height - 1));
    for (int x = 0; x < c.width; ++x) c.Blend(x, y, color);
  }
}

// The centre is scaled on each axis but the radius by height alone, so a circle stays round on a
// wide canvas: 0.1 is 108 pixels on one of 1920 x 1080.
void Circle(Canvas& c, glm::vec2 centre, float radius, const glm::vec4& color) {
  const glm::vec2 px = centre * glm::vec2(c.width, c.height);
  const float r = radius * float(c.height);
  // Walks the bounding box and keeps the pixels whose centre, not corner, lies within the radius.
  for (int y = int(px.y - r); y <= int(px.y + r); ++y)
    for (int x = int(px.x - r); x <= int(px.x + r); ++x)
      if (glm::length(glm::vec2(x + 0.5f, y + 0.5f) - px) <= r) c.Blend(x, y, color);
}

// A filled polygon by the even-odd rule.
void Polygon(Canvas& c, std::vector<glm::vec2> points, const glm::vec4& color) {
  // The points were passed by value, so turning them into pixels here leaves the caller's
  // fractions alone.
  for (glm::vec2& p : points) p *= glm::vec2(c.width, c.height);
  for (int y = 0; y < c.height; ++y) {
    const float sy = y + 0.5f;
    std::vector<float> xs;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const glm::vec2 a = points[i];
      const glm::vec2 b = points[(i + 1) % points.size()];
      // An edge counts when just one of its ends is at or above the scan line. A corner shared by
      // two edges is therefore not counted double along a side, the number of crossings stays
      // even, and a level edge is skipped, which keeps b.y - a.y from being zero in the division.
      if ((a.y <= sy) != (b.y <= sy)) xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    // Edges come in outline order, not left to right; the pairing below needs the crossings
    // sorted.
    std::sort(xs.begin(), xs.end());
    // Each pair of crossings bounds an inside span, and a pixel is filled when its centre is in
    // it, left end included and right end not. Crossings 2.3 and 5.5 fill pixels 2, 3 and 4, so
    // two shapes that share an edge neither overlap nor leave a gap.
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = int(std::ceil(xs[i] - 0.5f)); x < int(std::ceil(xs[i + 1] - 0.5f)); ++x)
        c.Blend(x, y, color);
  }
}

// Corners go round the outline in order; a crossed order would make a bow tie under the even-odd
// rule.
void Rect(Canvas& c, glm::vec2 min, glm::vec2 max, const glm::vec4& color) {
  Polygon(c, {min, {max.x, min.y}, max, {min.x, max.y}}, color);
}

// A jeep or truck side view: body, cab and two wheels, `scale` of the picture's height.
void Vehicle(Canvas& c, glm::vec2 at, float scale, unsigned body, bool truck) {
  // For scale 0.4 on 1920 x 1080 this is 0.225, and both 0.225 of the width and 0.4 of the height
  // come to 432 pixels.
  const float w = scale * c.height / c.width;  // keep the shape square whatever the aspect
  // Maps the vehicle's own units, with (0, 0) at `at`, to picture fractions. Since y runs down,
  // the negative values are the cab above the body.
  const auto P = [&](float x, float y) { return at + glm::vec2(x * w, y * scale); };
  Polygon(c, {P(-0.5f, -0.05f), P(0.5f, -0.05f), P(0.5f, 0.18f), P(-0.5f, 0.18f)}, Hex(body));
  if (truck) {
    Polygon(c,
            {P(0.1f, -0.05f), P(0.1f, -0.32f), P(0.38f, -0.32f), P(0.5f, -0.12f), P(0.5f, -0.05f)},
            Hex(body));
    Rect(c, P(-0.48f, -0.28f), P(0.04f, -0.05f), Hex(0xF2F6FA));
    Polygon(c, {P(0.16f, -0.27f), P(0.35f, -0.27f), P(0.44f, -0.12f), P(0.16f, -0.12f)},
            Hex(0xA9C7E4));
  } else {
    Polygon(c, {P(-0.3f, -0.05f), P(-0.22f, -0.3f), P(0.2f, -0.3f), P(0.32f, -0.05f)}, Hex(body));
    Polygon(c, {P(-0.17f, -0.25f), P(0.16f, -0.25f), P(0.24f, -0.08f), P(-0.24f, -0.08f)},
            Hex(0xD9EEF2));
  }
  // Wheels come last so that they cover the body's lower edge. Their radius is multiplied by
  // `scale` alone because Circle already measures in heights.
  for (const float x : {-0.3f, 0.3f}) {
    Circle(c, P(x, 0.2f), 0.15f * scale, Hex(0x1B1F24));
    Circle(c, P(x, 0.2f), 0.07f * scale, Hex(0x8FA3B8));
  }
}

// stb_truetype keeps a pointer to the bytes instead of copying them, so `data` must stay alive and
// unchanged while `info` is used. Moving a Font keeps the buffer in place; the `info` of a copy
// would still point into the source's buffer.
struct Font {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;
};

Font LoadFont(const std::string& path) {
  Font font;
  std::ifstream in(path, std::ios::binary);
  font.data.assign(std::istreambuf_iterator<char>(in), {});
  // A file that cannot be opened reads as empty, and the emptiness test keeps stb from being
  // handed no bytes.
  font.ok = !font.data.empty() && stbtt_InitFont(&font.info, font.data.data(), 0) != 0;
  return font;
}

// ASCII text centred at `centre`, `height` of the picture's height, with a dark shadow.
void Text(Canvas& c, const Font& font, const std::string& text, glm::vec2 centre, float height,
          unsigned color) {
  if (!font.ok) return;
  const float scale = stbtt_ScaleForPixelHeight(&font.info, height * c.height);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
  // The line's width is the sum of the advances, without kerning. The drawing loop has to step by
  // the same advances, or the text would no longer be centred.
  float width = 0.0f;
  for (const char ch : text) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font.info, ch, &advance, &bearing);
    width += advance * scale;
  }
  // The descent is negative and y runs down. With an ascent of 80 and a descent of -20 pixels the
  // baseline falls 30 below the centre, so the line reaches from 50 above it to 50 below.
  const float baseline = centre.y * c.height + (ascent + descent) * scale * 0.5f;
  // Two passes over the text, the shadow first so that the letters cover it. Offsets are fractions
  // of the text height: for a title 172.8 pixels high, about 7 right and 10 down.
  for (const auto& [offset, tint] : {std::pair{glm::vec2(0.04f, 0.06f), Hex(0x101820, 0.6f)},
                                     std::pair{glm::vec2(0.0f), Hex(color)}}) {
    float x = centre.x * c.width - width * 0.5f + offset.x * height * c.height;
    for (const char ch : text) {
      int w = 0, h = 0, xoff = 0, yoff = 0;
      unsigned char* bitmap =
          stbtt_GetCodepointBitmap(&font.info, scale, scale, ch, &w, &h, &xoff, &yoff);
      // xoff and yoff lead from the pen position on the baseline to the bitmap's top left corner;
      // yoff is negative for a glyph that rises above the baseline.
      const int ox = int(x) + xoff;
      const int oy = int(baseline + offset.y * height * c.height) + yoff;
      for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i) {
          glm::vec4 ink = tint;
          // The bitmap holds coverage from 0 to 255, which scales the tint's own alpha:
          // half-covered shadow pixels get about 0.3.
          ink.a *= bitmap[y * w + i] / 255.0f;
          c.Blend(ox + i, oy + y, ink);
        }
      // stb allocates a bitmap for each glyph, so it is released inside the loop.
      stbtt_FreeBitmap(bitmap, nullptr);
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&font.info, ch, &advance, &bearing);
      x += advance * scale;
    }
  }
}

// Each output pixel is the mean of a Supersample-square block. One white pixel among three black
// ones gives 0.25, stored as 64. The canvas sides must be multiples of Supersample, which Icon and
// Popup ensure by multiplying.
Image Downsample(const Canvas& c) {
  Image image;
  image.width = c.width / Supersample;
  image.height = c.height / Supersample;
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      glm::vec4 sum(0.0f);
      for (int sy = 0; sy < Supersample; ++sy)
        for (int sx = 0; sx < Supersample; ++sx)
          sum += c.pixels[static_cast<std::size_t>(y * Supersample + sy) * c.width +
                          x * Supersample + sx];
      sum /= float(Supersample * Supersample);
      for (int k = 0; k < 4; ++k)
        image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + k] =
            static_cast<std::uint8_t>(std::lround(glm::clamp(sum[k], 0.0f, 1.0f) * 255.0f));
    }
  return image;
}

// One game's look: its sky, ground and vehicle, and what rises behind it.
struct Game {
  const char* name;  // on the popup picture
  const char* file;  // promo_popup_<file>.png
  // All are 0xRRGGBB. The harbour and balloon scenes bring their own colours and do not read
  // `hill`.
  unsigned skyTop, skyBottom, ground, hill, vehicle;
  bool truck;
  int scenery;  // 0 peaks, 1 harbour, 2 balloons, 3 snow peaks, 4 canyon, 5 jungle
};

// Row order shows in the output: main numbers icons by index, so the row at index 3 becomes
// promo_icon_4.png, and a row inserted earlier would shift the names of those after it.
const Game Games[] = {
    {"RIDGELINE RALLY", "ridgeline", 0xF29E1F, 0xFBE5B6, 0x9C6B43, 0xC48A45, 0xE0483D, false, 0},
    {"HARBOR HAUL", "harborhaul", 0x2F7FA8, 0xA9C7E4, 0x2E3B48, 0x5D7B94, 0xFFC83D, true, 1},
    {"SKY COURIER", "skycourier", 0x7FB8D9, 0xEEF4FA, 0x5E9E3A, 0x3E7A36, 0x4CAF50, false, 2},
    {"FROSTBITE TRUCKS", "frostbite", 0x8FA3B8, 0xEEF4FA, 0xD5E2EE, 0xF2F6FA, 0x2F7FA8, true, 3},
    {"CANYON DRIFT", "canyondrift", 0xE9B872, 0xFBE5B6, 0xC48A45, 0x9C6B43, 0x2E3B48, false, 4},
    {"TRAILHEAD", "offroad", 0x7FB8D9, 0xD9EEF2, 0x3E7A36, 0x24542A, 0xF29E1F, false, 5},
};

// `horizon` is the y on which the shapes stand. The caller draws the ground from the same y
// afterwards, so the two values must change together; the balloons alone ignore it.
void Scenery(Canvas& c, const Game& g, float horizon) {
  switch (g.scenery) {
    case 0:
    case 3:
      Polygon(c, {{-0.1f, horizon}, {0.25f, horizon - 0.38f}, {0.55f, horizon}}, Hex(g.hill));
      Polygon(c, {{0.35f, horizon}, {0.7f, horizon - 0.3f}, {1.1f, horizon}}, Hex(g.hill, 0.85f));
      if (g.scenery == 3) {
        // The cap has to fit inside the first peak: 0.3 above the horizon its slopes are at about
        // x = 0.18 and 0.31, and the cap spans 0.19 to 0.31. Move it with the peak.
        Polygon(c, {{0.19f, horizon - 0.3f}, {0.25f, horizon - 0.38f}, {0.31f, horizon - 0.3f}},
                Hex(0xFFFFFF));
      }
      break;
    case 1:
      Rect(c, {0.62f, horizon - 0.42f}, {0.66f, horizon}, Hex(0xE0483D));
      Rect(c, {0.5f, horizon - 0.42f}, {0.9f, horizon - 0.38f}, Hex(0xE0483D));
      Rect(c, {0.12f, horizon - 0.16f}, {0.3f, horizon}, Hex(0x4CAF50));
      Rect(c, {0.3f, horizon - 0.12f}, {0.46f, horizon}, Hex(0xF29E1F));
      break;
    case 2:
      for (const auto& [x, y, color] :
           {std::tuple{0.25f, 0.25f, 0xE0483Du}, std::tuple{0.72f, 0.18f, 0xFFC83Du}}) {
        // The circle ends 0.11 below its centre and the box starts at 0.13, which leaves a thin
        // gap of sky between them.
        Circle(c, {x, y}, 0.11f, Hex(color));
        Rect(c, {x - 0.02f, y + 0.13f}, {x + 0.02f, y + 0.17f}, Hex(0x7A5A3A));
      }
      break;
    case 4:
      Rect(c, {0.05f, horizon - 0.3f}, {0.28f, horizon}, Hex(g.hill));
      Rect(c, {0.72f, horizon - 0.24f}, {0.95f, horizon}, Hex(g.hill));
      break;
    default:
      for (const float x : {0.12f, 0.3f, 0.78f, 0.92f}) {
        Rect(c, {x - 0.012f, horizon - 0.16f}, {x + 0.012f, horizon}, Hex(0x7A5A3A));
        // Drawn after the trunk, whose top at 0.16 above the horizon is hidden by a crown that
        // reaches down to 0.12.
        Circle(c, {x, horizon - 0.2f}, 0.08f, Hex(g.hill));
      }
      break;
  }
}

// Paints from back to front, since nothing but the order of calls decides what covers what: sky,
// disc, scenery, ground, vehicle.
Image Icon(const Game& g, int side) {
  Canvas c(side * Supersample, side * Supersample);
  VerticalGradient(c, g.skyTop, g.skyBottom);
  Circle(c, {0.78f, 0.2f}, 0.1f, Hex(0xFFF4D6, 0.9f));
  Scenery(c, g, 0.72f);
  Rect(c, {0.0f, 0.72f}, {1.0f, 1.0f}, Hex(g.ground));
  Vehicle(c, {0.5f, 0.66f}, 0.42f, g.vehicle, g.truck);
  return Downsample(c);
}

// The order is Icon's with the text on top. The vehicle sits right of the middle, its body
// starting near x = 0.51, to leave the lower left for the second line, and the disc is lower than
// in Icon to stay under the title.
Image Popup(const Game& g, const Font& font, int width, int height) {
  Canvas c(width * Supersample, height * Supersample);
  VerticalGradient(c, g.skyTop, g.skyBottom);
  Circle(c, {0.86f, 0.38f}, 0.1f, Hex(0xFFF4D6, 0.9f));
  Scenery(c, g, 0.74f);
  Rect(c, {0.0f, 0.74f}, {1.0f, 1.0f}, Hex(g.ground));
  Vehicle(c, {0.62f, 0.68f}, 0.4f, g.vehicle, g.truck);
  Text(c, font, g.name, {0.5f, 0.16f}, 0.16f, 0xFFFFFF);
  Text(c, font, "FREE TO PLAY", {0.22f, 0.88f}, 0.08f, 0xFFC83D);
  return Downsample(c);
}

// Reports a failure and returns it instead of exiting, so that main can go on with the other
// pictures.
bool Write(const std::string& path, const Image& image) {
  std::string error;
  if (trailhead::render::WritePng(path, image, &error)) {
    std::printf("wrote %s (%d x %d)\n", path.c_str(), image.width, image.height);
    return true;
  }
  std::fprintf(stderr, "promo_pictures: %s\n", error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The macro must expand to a string literal, because it is joined to "/remote" by literal
  // concatenation.
  std::string out = TRAILHEAD_SOURCE_CONTENT_DIR "/remote";
  std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that comes last, without its value, fails this test and ends in the usage message
    // with exit code 2.
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--font" && i + 1 < argc) {
      fontPath = argv[++i];
    } else {
      std::fputs("usage: promo_pictures [--out DIR] [--font TTF]\n", stderr);
      return 2;
    }
  }
  const Font font = LoadFont(fontPath);
  // Checked before anything is drawn, so a bad font path leaves no half-renewed set of pictures.
  if (!font.ok) {
    std::fprintf(stderr, "promo_pictures: cannot read the font %s\n", fontPath.c_str());
    return 1;
  }
  // Below, Write stands to the left of `&& ok` so that it still runs after an earlier failure; the
  // other way round, the first failure would skip the rest.
  bool ok = true;
  // Icons 1 to 5 are the feed's games in order; the last game is this app, never an icon.
  for (int i = 0; i < 5; ++i)
    ok = Write(out + "/promo_icon_" + std::to_string(i + 1) + ".png", Icon(Games[i], 256)) && ok;
  for (const Game& g : Games)
    ok = Write(out + "/promo_popup_" + g.file + ".png", Popup(g, font, 960, 540)) && ok;
  return ok ? 0 : 1;
}
