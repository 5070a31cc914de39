#include "platform/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/draw_context.h"
#include "platform/ui/ui_colors.h"

namespace trailhead::ui {
namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

// Sprites stretched over more window pixels than this each way are drawn as a grid of cells
// of about TexelsPerCell texels, leaving out those that are wholly see-through: a software
// rasteriser shades and blends every pixel a quad covers. Smaller ones cost more in
// triangles than they could save.
constexpr float TrimMinPixels = 48.0f;
constexpr float TexelsPerCell = 8.0f;
constexpr int MaxTrimCells = 16;

enum class PartKind { Empty, Plain, Sampled };

// What a UV box of a sprite shows: nothing, one colour (written to `color`), or a picture.
PartKind Classify(const render::UiTexture& sprite, glm::vec2 uvA, glm::vec2 uvB, glm::vec4* color) {
  if (!sprite.AnyVisible(uvA, uvB)) return PartKind::Empty;
  return sprite.UniformColor(uvA, uvB, color) ? PartKind::Plain : PartKind::Sampled;
}

// The parts of one image that show anything, in local units with their UV boxes. Those of
// one colour are drawn first in plain colour, which a software rasteriser shades without a
// texture lookup; the sampled ones after them. Parts of an image never overlap, so their
// order shows nothing.
struct SpriteParts {
  struct Part {
    Rect local;
    glm::vec2 uvA;
    glm::vec2 uvB;
    glm::vec4 color;  // the one colour of a plain part
  };
  std::vector<Part> plain;
  std::vector<Part> sampled;

  void Add(PartKind kind, const Part& part) {
    if (kind != PartKind::Empty) (kind == PartKind::Plain ? plain : sampled).push_back(part);
  }
  void Draw(DrawContext& context, const std::shared_ptr<const render::UiTexture>& sprite,
            glm::vec4 tinted) const {
    for (const Part& part : plain)
      context.AddSolidQuad(context.LocalToWindow(part.local), tinted * part.color);
    for (const Part& part : sampled)
      context.AddQuad(sprite, context.LocalToWindow(part.local), part.uvA, part.uvB, tinted);
  }
};

float StartAngle(FillOrigin origin) {
  switch (origin) {
    case FillOrigin::Bottom:
      return -0.5f * std::numbers::pi_v<float>;
    case FillOrigin::Right:
      return 0.0f;
    case FillOrigin::Top:
      return 0.5f * std::numbers::pi_v<float>;
    case FillOrigin::Left:
      break;
  }
  return std::numbers::pi_v<float>;
}

// Where a ray from the centre at `angle` leaves the rect.
glm::vec2 RimPoint(glm::vec2 center, glm::vec2 half, float angle) {
  const glm::vec2 d(std::cos(angle), std::sin(angle));
  float t = std::numeric_limits<float>::max();
  if (std::abs(d.x) > 1e-6f) t = std::min(t, half.x / std::abs(d.x));
  if (std::abs(d.y) > 1e-6f) t = std::min(t, half.y / std::abs(d.y));
  return center + d * t;
}

float WrapAngle(float angle) {
  angle = std::fmod(angle, TwoPi);
  return angle < 0.0f ? angle + TwoPi : angle;
}

}  // namespace

std::vector<glm::vec2> RadialFillPolygon(const Rect& rect, float amount, FillOrigin origin,
                                         bool clockwise) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0.0f || rect.empty()) return {};
  const glm::vec2 center = rect.center();
  const glm::vec2 half = rect.size() * 0.5f;
  const float start = StartAngle(origin);
  const float direction = clockwise ? -1.0f : 1.0f;  // y is up: clockwise turns negative
  const float sweep = amount * TwoPi;

  std::array<std::pair<float, glm::vec2>, 4> corners;
  const std::array<glm::vec2, 4> points{rect.min(), glm::vec2(rect.x + rect.width, rect.y),
                                        rect.max(), glm::vec2(rect.x, rect.y + rect.height)};
  for (std::size_t i = 0; i < points.size(); ++i) {
    const glm::vec2 offset = points[i] - center;
    const float angle = std::atan2(offset.y, offset.x);
    corners[i] = {WrapAngle((angle - start) * direction), points[i]};
  }
  std::sort(corners.begin(), corners.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<glm::vec2> polygon{center, RimPoint(center, half, start)};
  for (const auto& [along, point] : corners) {
    if (along > 0.0f && along < sweep) polygon.push_back(point);
  }
  polygon.push_back(RimPoint(center, half, start + direction * sweep));
  return polygon;
}

glm::vec2 Image::spriteSize() const {
  if (sprite == nullptr) return glm::vec2(0.0f);
  if (!spriteRect.empty()) return spriteRect.size();
  return {static_cast<float>(sprite->image.width), static_cast<float>(sprite->image.height)};
}

Rect Image::DrawnRect(const Rect& rect) const {
  const glm::vec2 size = spriteSize();
  if (!preserveAspect || size.x <= 0.0f || size.y <= 0.0f || rect.empty()) return rect;
  const float scale = std::min(rect.width / size.x, rect.height / size.y);
  const glm::vec2 fitted = size * scale;
  const glm::vec2 lo = rect.center() - fitted * 0.5f;
  return {lo.x, lo.y, fitted.x, fitted.y};
}

glm::vec2 Image::UvAt(const Rect& rect, glm::vec2 local) const {
  glm::vec2 uvMin(0.0f);
  glm::vec2 uvMax(1.0f);
  if (sprite != nullptr && !spriteRect.empty() && sprite->image.width > 0 &&
      sprite->image.height > 0) {
    const glm::vec2 texture(sprite->image.width, sprite->image.height);
    uvMin = spriteRect.min() / texture;
    uvMax = spriteRect.max() / texture;
  }
  const glm::vec2 t = (local - rect.min()) / glm::max(rect.size(), glm::vec2(1e-6f));
  // Texture rows run top first while local y runs up.
  return {std::lerp(uvMin.x, uvMax.x, t.x), std::lerp(uvMax.y, uvMin.y, t.y)};
}

void Image::DrawQuad(DrawContext& context, const Rect& rect, const Rect& part,
                     glm::vec4 tinted) const {
  if (part.empty()) return;
  const glm::vec2 uvTopLeft = UvAt(rect, {part.x, part.y + part.height});
  const glm::vec2 uvBottomRight = UvAt(rect, {part.x + part.width, part.y});
  const Rect pixels = context.LocalToWindow(part);
  if (sprite == nullptr || pixels.width < TrimMinPixels || pixels.height < TrimMinPixels) {
    context.AddQuad(sprite, pixels, uvTopLeft, uvBottomRight, tinted);
    return;
  }
  if (!sprite->AnyVisible(uvTopLeft, uvBottomRight)) return;
  const glm::vec2 texels =
      glm::abs(uvBottomRight - uvTopLeft) *
      glm::vec2(static_cast<float>(sprite->image.width), static_cast<float>(sprite->image.height));
  const int columns =
      std::clamp(static_cast<int>(std::lround(texels.x / TexelsPerCell)), 1, MaxTrimCells);
  const int rows =
      std::clamp(static_cast<int>(std::lround(texels.y / TexelsPerCell)), 1, MaxTrimCells);
  // Cut into a grid, each row drawn as runs of like cells: those that show nothing (the
  // inside of a ring, the corners round a disc) are left out, those of one colour (the
  // inside of a solid shape) are drawn plain.
  const auto xAt = [&part, columns](int i) {
    return i == columns ? part.x + part.width
                        : part.x + part.width * static_cast<float>(i) / static_cast<float>(columns);
  };
  const auto yAt = [&part, rows](int i) {  // top first
    const float top = part.y + part.height;
    return i == rows ? part.y
                     : top - part.height * static_cast<float>(i) / static_cast<float>(rows);
  };
  SpriteParts parts;
  for (int row = 0; row < rows; ++row) {
    const float top = yAt(row);
    const float bottom = yAt(row + 1);
    PartKind kind = PartKind::Empty;
    glm::vec4 runColor(0.0f);
    int start = 0;
    for (int column = 0; column <= columns; ++column) {
      PartKind next = PartKind::Empty;
      glm::vec4 nextColor(0.0f);
      if (column < columns) {
        next = Classify(*sprite, UvAt(rect, {xAt(column), top}),
                        UvAt(rect, {xAt(column + 1), bottom}), &nextColor);
      }
      if (column > 0 && next == kind && (kind != PartKind::Plain || nextColor == runColor))
        continue;
      parts.Add(kind, {Rect::FromMinMax({xAt(start), bottom}, {xAt(column), top}),
                       UvAt(rect, {xAt(start), top}), UvAt(rect, {xAt(column), bottom}), runColor});
      kind = next;
      runColor = nextColor;
      start = column;
    }
  }
  parts.Draw(context, sprite, tinted);
}

void Image::DrawSliced(DrawContext& context, const Rect& rect, glm::vec4 tinted) const {
  const glm::vec2 texture(sprite->image.width, sprite->image.height);
  const Rect source = spriteRect.empty() ? Rect{0.0f, 0.0f, texture.x, texture.y} : spriteRect;
  const float unitsPerTexel = 1.0f / std::max(pixelsPerUnitMultiplier, 1e-3f);
  glm::vec4 edges = border * unitsPerTexel;  // left, bottom, right, top in local units
  // Borders that do not fit shrink together, so corners stay round rather than overlap.
  const float fitX = edges.x + edges.z > rect.width ? rect.width / (edges.x + edges.z) : 1.0f;
  const float fitY = edges.y + edges.w > rect.height ? rect.height / (edges.y + edges.w) : 1.0f;
  edges *= glm::vec4(fitX, fitY, fitX, fitY);
  const std::array<float, 4> xs{rect.x, rect.x + edges.x, rect.x + rect.width - edges.z,
                                rect.x + rect.width};
  const std::array<float, 4> ys{rect.y + rect.height, rect.y + rect.height - edges.w,
                                rect.y + edges.y, rect.y};  // top row first
  const std::array<float, 4> us{source.x, source.x + border.x, source.x + source.width - border.z,
                                source.x + source.width};
  const std::array<float, 4> vs{source.y, source.y + border.w, source.y + source.height - border.y,
                                source.y + source.height};
  // The middle of an outline shows nothing, however large it is stretched, and the middle of
  // a solid panel is one colour.
  SpriteParts parts;
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      const Rect part = Rect::FromMinMax({xs[column], ys[row + 1]}, {xs[column + 1], ys[row]});
      if (part.empty()) continue;
      const glm::vec2 uvMin = glm::vec2(us[column], vs[row]) / texture;
      const glm::vec2 uvMax = glm::vec2(us[column + 1], vs[row + 1]) / texture;
      glm::vec4 partColor(0.0f);
      const PartKind kind = Classify(*sprite, uvMin, uvMax, &partColor);
      parts.Add(kind, {part, uvMin, uvMax, partColor});
    }
  }
  parts.Draw(context, sprite, tinted);
}

void Image::DrawRadial(DrawContext& context, const Rect& rect, glm::vec4 tinted) const {
  const std::vector<glm::vec2> polygon =
      RadialFillPolygon(rect, fillAmount, fillOrigin, fillClockwise);
  if (polygon.size() < 3) return;
  std::vector<render::UiVertex> vertices;
  vertices.reserve(polygon.size());
  for (const glm::vec2& point : polygon)
    vertices.push_back({context.LocalToWindow(point), UvAt(rect, point), tinted});
  std::vector<std::uint32_t> indices;
  indices.reserve((polygon.size() - 2) * 3);
  for (std::uint32_t i = 1; i + 1 < polygon.size(); ++i) {
    indices.push_back(0);
    indices.push_back(i);
    indices.push_back(i + 1);
  }
  context.AddTriangles(sprite, vertices, indices);
}

void Image::Draw(DrawContext& context) {
  const glm::vec4 tinted = context.FinalColor(*this);
  if (tinted.a <= 0.0f) return;
  const Rect rect = DrawnRect(context.localRect());
  if (rect.empty()) return;
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  switch (fillMethod) {
    case FillMethod::None:
      if (sprite != nullptr && border != glm::vec4(0.0f) && sprite->image.width > 0 &&
          sprite->image.height > 0) {
        DrawSliced(context, rect, tinted);
      } else {
        DrawQuad(context, rect, rect, tinted);
      }
      return;
    case FillMethod::Horizontal: {
      Rect part = rect;
      part.width *= amount;
      if (fillOrigin == FillOrigin::Right) part.x = rect.x + rect.width - part.width;
      DrawQuad(context, rect, part, tinted);
      return;
    }
    case FillMethod::Vertical: {
      Rect part = rect;
      part.height *= amount;
      if (fillOrigin == FillOrigin::Top) part.y = rect.y + rect.height - part.height;
      DrawQuad(context, rect, part, tinted);
      return;
    }
    case FillMethod::Radial360:
      DrawRadial(context, rect, tinted);
      return;
  }
}

Image& AddPanel(engine::GameObject& object) {
  Image& image = object.AddComponent<Image>();
  image.color = UiColors::Panel();
  image.raycastTarget = true;
  return image;
}

namespace {

// A white rounded square whose alpha is the coverage of the band between the outer edge and
// `thickness` pixels inside it (the whole inside when `thickness` reaches the radius).
RoundedSprite BakeRounded(int radius, int thickness) {
  radius = std::clamp(radius, 1, 128);
  thickness = std::clamp(thickness, 1, radius);
  const int side = radius * 2 + 2;
  auto texture = std::make_shared<render::UiTexture>();
  texture->image.width = side;
  texture->image.height = side;
  texture->image.rgba.assign(static_cast<std::size_t>(side * side * 4), 255);
  const float r = static_cast<float>(radius);
  const float inner = static_cast<float>(side) - r;
  const bool solid = thickness >= radius;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Distance from the nearest corner circle's centre, sampled at the pixel centre.
      const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const glm::vec2 nearest = glm::clamp(p, glm::vec2(r), glm::vec2(inner));
      const float distance = glm::length(p - nearest);
      // Along the straight edges the nearest point lies on the edge's own line, so the
      // distance to the edge is what the band is measured from.
      const glm::vec2 edge = glm::min(p, glm::vec2(static_cast<float>(side)) - p);
      const float fromEdge = nearest == p ? std::min(edge.x, edge.y) : r - distance;
      float coverage = std::clamp(r - distance + 0.5f, 0.0f, 1.0f);
      if (!solid)
        coverage *= std::clamp(static_cast<float>(thickness) - fromEdge + 0.5f, 0.0f, 1.0f);
      texture->image.rgba[static_cast<std::size_t>((y * side + x) * 4 + 3)] =
          static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
    }
  }
  return {texture, glm::vec4(static_cast<float>(radius + 1))};
}

}  // namespace

RoundedSprite MakeRoundedRectSprite(int radius) { return BakeRounded(radius, radius); }

RoundedSprite MakeRoundedOutlineSprite(int radius, int thickness) {
  return BakeRounded(radius, thickness);
}

}  // namespace trailhead::ui
