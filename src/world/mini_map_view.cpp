/*
 * Draws a round map that turns with the jeep, and holds the geometry behind it. `MapFrame` turns
 * world positions into metres right of and ahead of the heading; `Draw` scales those to window
 * pixels about the rect's centre. The route is trimmed to start at the jeep, turned into map
 * metres, clipped to the disc and widened into bands. Shapes collect in one `Mesh`, flushed once
 * for the ground, which may carry the baked picture, and once for the untextured marks, whose
 * order of adding decides what covers what. `Update` looks up the mission's objects until both
 * jeep and destination are known.
 */
#include "world/mini_map_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "mission/game_manager.h"
#include "mission/level_info.h"
#include "platform/render/palette.h"
#include "platform/ui/draw_context.h"

namespace trailhead::world {
namespace {

using render::UiVertex;

float GroundDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// The point of segment ab nearest to p, on the ground plane, as the fraction along it.
float NearestFraction(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
  const glm::vec2 ab(b.x - a.x, b.z - a.z);
  const float length2 = glm::dot(ab, ab);
  // A segment with no length has no direction to project on, and dividing by its square would
  // fail, so its start counts as nearest.
  if (length2 <= 1e-6f) return 0.0f;
  return std::clamp(glm::dot(glm::vec2(p.x - a.x, p.z - a.z), ab) / length2, 0.0f, 1.0f);
}

// Where a segment from `a` (inside the disc) toward `b` leaves it, as a fraction of ab.
float ExitFraction(glm::vec2 a, glm::vec2 b, float radius) {
  // Solves |a + t·d| = radius for t and takes the larger root, the way out. From (0, 0) toward
  // (20, 0) with radius 10: qa 400, qb 0, qc -100, so t = 400 / 800 = 0.5. The clamps absorb
  // rounding when `a` sits right on the rim.
  const glm::vec2 d = b - a;
  const float qa = glm::dot(d, d);
  const float qb = 2.0f * glm::dot(a, d);
  const float qc = glm::dot(a, a) - radius * radius;
  const float disc = std::max(0.0f, qb * qb - 4.0f * qa * qc);
  return qa > 0.0f ? std::clamp((-qb + std::sqrt(disc)) / (2.0f * qa), 0.0f, 1.0f) : 0.0f;
}

// Triangles in window pixels, gathered and handed to the draw list in one call per texture.
struct Mesh {
  // Indices count from the start of this list, so both lists must be handed over and cleared
  // together.
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;

  std::uint32_t Add(glm::vec2 at, glm::vec4 color, glm::vec2 uv = glm::vec2(0.0f)) {
    vertices.push_back({at, uv, color});
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
  }
  void Polygon(std::initializer_list<glm::vec2> points, glm::vec4 color) {
    const std::uint32_t first = static_cast<std::uint32_t>(vertices.size());
    for (const glm::vec2 p : points) Add(p, color);
    // A fan from the first point. A notched shape therefore has to start at a corner that sees all
    // the others, as the jeep's arrow does with its tip.
    for (std::uint32_t i = 1; i + 1 < points.size(); ++i) Triangle(first, first + i, first + i + 1);
  }
  void Disc(glm::vec2 centre, float radius, glm::vec4 color, int segments = 12) {
    const std::uint32_t middle = Add(centre, color);
    // Runs one step past the last segment, so that the first rim point is repeated and the circle
    // closes.
    for (int i = 0; i <= segments; ++i) {
      const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / segments;
      Add(centre + radius * glm::vec2(std::cos(a), std::sin(a)), color);
      // Rim point i has index middle + 1 + i, so this joins rim points i - 1 and i to the middle.
      if (i > 0) Triangle(middle, middle + i, middle + i + 1);
    }
  }
  // A band along the points with round joints, so that bends show no notches.
  void Band(const std::vector<glm::vec2>& points, float width, glm::vec4 color) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const glm::vec2 along = points[i + 1] - points[i];
      const float length = glm::length(along);
      // Dividing by a length near zero would give a wild sideways vector; the discs below still
      // cover such a point.
      if (length < 1e-3f) continue;
      const glm::vec2 side = glm::vec2(-along.y, along.x) / length * (width * 0.5f);
      Polygon({points[i] + side, points[i + 1] + side, points[i + 1] - side, points[i] - side},
              color);
    }
    for (const glm::vec2 p : points) Disc(p, width * 0.5f, color, 10);
  }
  void Flush(ui::DrawContext& context, const std::shared_ptr<const render::UiTexture>& texture) {
    context.AddTriangles(texture, vertices, indices);
    vertices.clear();
    indices.clear();
  }
};

glm::vec4 WithAlpha(glm::vec4 color, float alpha) { return {glm::vec3(color), color.a * alpha}; }

}  // namespace

float MapFrame::HeadingOf(const glm::vec3& forward) {
  // A vertical vector has no direction on the ground, and tiny leftovers in x and z would
  // otherwise give a random yaw.
  if (std::abs(forward.x) < 1e-6f && std::abs(forward.z) < 1e-6f) return 0.0f;
  return std::atan2(forward.x, forward.z);
}

// Shifts to the centre, then rotates by the heading. Heading along +X (c = 0, s = 1), a point 10 m
// further along +X has d = (10, 0) and comes out as (0, 10), straight ahead.
glm::vec2 MapFrame::ToMap(const glm::vec3& world) const {
  const glm::vec2 d(world.x - centreXZ.x, world.z - centreXZ.y);
  const float c = std::cos(headingRad);
  const float s = std::sin(headingRad);
  // The heading (sin, cos) turns to straight up, and the ground's right of it to the right.
  return {d.x * c - d.y * s, d.x * s + d.y * c};
}

// The inverse of `ToMap`: the opposite rotation, then the centre added back. The two must change
// together, or the picture would slide against the marks drawn over it.
glm::vec2 MapFrame::ToWorldXZ(glm::vec2 map) const {
  const float c = std::cos(headingRad);
  const float s = std::sin(headingRad);
  return centreXZ + glm::vec2(map.x * c + map.y * s, -map.x * s + map.y * c);
}

std::vector<glm::vec3> RouteFromJeep(const glm::vec3& jeep, const std::vector<glm::vec3>& corners,
                                     const std::optional<glm::vec3>& destination) {
  std::vector<glm::vec3> route{jeep};
  // Fewer than two corners make no leg to search, so the route is the jeep plus a single end
  // point, or the jeep alone when there is none.
  if (corners.size() < 2) {
    if (!corners.empty())
      route.push_back(corners.back());
    else if (destination)
      route.push_back(*destination);
    return route;
  }
  // The leg the jeep is on: the one nearest to it. Everything before it is behind.
  std::size_t leg = 0;
  float best = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    const float t = NearestFraction(corners[i], corners[i + 1], jeep);
    const float distance = GroundDistance(glm::mix(corners[i], corners[i + 1], t), jeep);
    // The small margin keeps the earlier leg on a tie, as when the jeep is right at a shared
    // corner. With corners (0, 0), (10, 0), (10, 10) on the ground and the jeep at (10, 4), the
    // second leg wins and the route is the jeep, then (10, 10).
    if (distance < best - 1e-4f) {
      best = distance;
      leg = i;
    }
  }
  // `leg` is at most the second-last index, so at least the final corner is kept.
  route.insert(route.end(), corners.begin() + static_cast<std::ptrdiff_t>(leg + 1), corners.end());
  return route;
}

float GroundLengthM(const std::vector<glm::vec3>& points) {
  float length = 0.0f;
  // Written as i + 1 < size because size - 1 would wrap around on an empty list.
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    length += GroundDistance(points[i], points[i + 1]);
  return length;
}

// Walks the segments with `current` as the part being built. It stays open while the line is
// inside and is closed where the line leaves, so a route that goes out and returns yields separate
// parts instead of a chord across the gap.
std::vector<std::vector<glm::vec2>> ClipToDisc(const std::vector<glm::vec2>& line, float radius) {
  std::vector<std::vector<glm::vec2>> parts;
  std::vector<glm::vec2> current;
  const auto inside = [radius](glm::vec2 p) { return glm::dot(p, p) <= radius * radius; };
  const auto close = [&] {
    if (current.size() >= 2) parts.push_back(current);
    current.clear();
  };
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    glm::vec2 a = line[i];
    glm::vec2 b = line[i + 1];
    const bool aIn = inside(a);
    const bool bIn = inside(b);
    if (aIn && bIn) {
      // Only the first segment of a part adds its start; later ones share the end point already
      // stored.
      if (current.empty()) current.push_back(a);
      current.push_back(b);
      continue;
    }
    if (aIn) {
      if (current.empty()) current.push_back(a);
      current.push_back(glm::mix(a, b, ExitFraction(a, b, radius)));
      close();
      continue;
    }
    // From outside: the segment may cross the disc, entering and leaving again.
    const glm::vec2 d = b - a;
    const float qa = glm::dot(d, d);
    // Both ends are the same point outside the disc, so there is nothing to draw and no line to
    // intersect.
    if (qa <= 0.0f) continue;
    const float qb = 2.0f * glm::dot(a, d);
    const float qc = glm::dot(a, a) - radius * radius;
    const float disc = qb * qb - 4.0f * qa * qc;
    // No real root means the line misses the disc; zero means it only touches it, which leaves no
    // length to draw.
    if (disc <= 0.0f) continue;
    // The two roots are where the endless line crosses the rim. From (-20, 0) to (20, 0) with
    // radius 10: qa 1600, qb -1600, qc 300, so enter is 0.25 and leave 0.75, giving (-10, 0) and
    // (10, 0).
    const float enter = (-qb - std::sqrt(disc)) / (2.0f * qa);
    const float leave = (-qb + std::sqrt(disc)) / (2.0f * qa);
    // The crossings lie beyond the segment's end or before its start, so the segment itself stays
    // outside.
    if (enter > 1.0f || leave < 0.0f) continue;
    current.push_back(glm::mix(a, b, std::max(enter, 0.0f)));
    current.push_back(bIn ? b : glm::mix(a, b, std::min(leave, 1.0f)));
    // When b is inside, the part stays open for the next segment to continue.
    if (!bIn) close();
  }
  // A line that ends inside the disc still has its last part open.
  close();
  return parts;
}

std::string DistanceLabel(float metres) {
  char text[32];
  if (metres < 1000.0f)
    std::snprintf(text, sizeof(text), "%d m", static_cast<int>(std::lround(metres)));
  else
    std::snprintf(text, sizeof(text), "%.1f km", static_cast<double>(metres) / 1000.0);
  return text;
}

// The heading comes from the jeep even when the centre comes from `viewpoint`, so a camera that
// looks straight down does not need a heading of its own. With neither object the frame stays at
// the world origin, facing +Z.
MapFrame MiniMapView::frame() const {
  MapFrame view;
  if (player) view.headingRad = MapFrame::HeadingOf(player->transform.forward());
  const engine::GameObject* centre = viewpoint ? viewpoint.get() : player.get();
  if (centre != nullptr) {
    const glm::vec3 at = centre->transform.position();
    view.centreXZ = {at.x, at.z};
  }
  return view;
}

std::vector<glm::vec3> MiniMapView::CurrentRoute() const {
  if (!player) return {};
  std::optional<glm::vec3> end;
  if (destination) end = destination->transform.position();
  return RouteFromJeep(player->transform.position(),
                       route ? route->WorldPoints() : std::vector<glm::vec3>{}, end);
}

// Fills only what is still empty, so references set beforehand are kept. The checkpoint search
// waits for the jeep, and runs again on a later call if it found none.
void MiniMapView::FindMissionObjects() {
  mission::GameManager* manager = mission::GameManager::instance.get();
  if (manager == nullptr) return;
  if (!player) player = manager->vehicleObj;
  if (!destination && manager->levelInfo) destination = manager->levelInfo->parkingPoint;
  if (checkpoints.empty() && player) {
    for (engine::GameObject* checkpoint : engine::GameObject::FindGameObjectsWithTag("CheckPoint"))
      checkpoints.emplace_back(checkpoint);
  }
}

void MiniMapView::Update() {
  // The jeep is spawned when the mission starts, after the interface was built.
  if (!player || !destination) FindMissionObjects();
  // Measures the same route that is drawn, so the label follows the bends and not the straight
  // distance.
  if (distanceText && player && destination)
    distanceText->text = DistanceLabel(GroundLengthM(CurrentRoute()));
}

void MiniMapView::Draw(ui::DrawContext& context) {
  if (radiusM <= 0.0f) return;
  const ui::Rect& local = context.localRect();
  // The scale can be negative on an axis that is flipped; sizes need its magnitude.
  const glm::vec2 ppu = glm::abs(context.pixelsPerUnit());
  const glm::vec2 centre = context.LocalToWindow(local.center());
  const float radiusPx = 0.5f * std::min(local.width * ppu.x, local.height * ppu.y);
  if (radiusPx <= 1.0f) return;
  const float unit = ppu.x;  // window pixels per canvas unit, for the marks' sizes
  // Every map distance goes through this scale: a 90 px disc radius showing 45 m gives 2 px per
  // metre.
  const float pxPerM = radiusPx / radiusM;
  const float alpha = context.FinalColor(*this).a;
  const MapFrame view = frame();
  // Map y grows ahead while window y grows downward, hence the minus.
  const auto toWindow = [&](glm::vec2 m) { return centre + glm::vec2(m.x, -m.y) * pxPerM; };

  // The ground: a fan whose rim samples the baked picture, turned with the heading.
  Mesh mesh;
  constexpr int Segments = 64;
  const bool pictured = map != nullptr && mapArea.sizeM > 0.0f;
  // The picture's top row faces +Z, so v runs against z. For an area from (-80, -80) with size
  // 660, the world point (250, 250) gives u = 330 / 660 = 0.5 and v = (580 - 250) / 660 = 0.5.
  const auto uvAt = [&](glm::vec2 m) {
    const glm::vec2 w = view.ToWorldXZ(m);
    return glm::vec2((w.x - mapArea.minXZ.x) / mapArea.sizeM,
                     (mapArea.minXZ.y + mapArea.sizeM - w.y) / mapArea.sizeM);
  };
  const glm::vec4 ground =
      pictured ? glm::vec4(1.0f, 1.0f, 1.0f, alpha) : WithAlpha(groundColor, alpha);
  const std::uint32_t middle =
      mesh.Add(centre, ground, pictured ? uvAt({0.0f, 0.0f}) : glm::vec2(0.0f));
  for (int i = 0; i <= Segments; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / Segments;
    const glm::vec2 m = radiusM * glm::vec2(std::cos(a), std::sin(a));
    mesh.Add(toWindow(m), ground, pictured ? uvAt(m) : glm::vec2(0.0f));
    if (i > 0) mesh.Triangle(middle, middle + i, middle + i + 1);
  }
  // Flushed apart from the marks because one call carries one texture, and first so that the marks
  // lie on top.
  mesh.Flush(context, pictured ? map : nullptr);

  const glm::vec4 dark = WithAlpha(render::Rgb(render::Palette::UiPanel), alpha);
  const glm::vec4 white(1.0f, 1.0f, 1.0f, alpha);

  // The route, to scale, with a dark edge so that it reads on sand and snow alike.
  if (player) {
    std::vector<glm::vec2> line;
    for (const glm::vec3& point : CurrentRoute()) line.push_back(view.ToMap(point));
    // To scale, 5 m at 2 px per metre is 10 px; the lower bound keeps the line readable when the
    // map shows a wide area.
    const float widthPx = std::max((route ? route->width : 5.0f) * pxPerM, 3.0f * unit);
    const glm::vec4 gold =
        WithAlpha(route ? route->color : render::Rgb(render::Palette::CoinGold), alpha);
    // Half the band's width, turned back into metres, is taken off the radius, so that the gold
    // band's round ends reach the rim and no further.
    const std::vector<std::vector<glm::vec2>> parts =
        ClipToDisc(line, radiusM - 0.5f * widthPx / pxPerM);
    // All dark bands go in before any gold one; otherwise the edge of one part could cover the
    // gold of another close by.
    for (const bool edge : {true, false}) {
      for (const std::vector<glm::vec2>& part : parts) {
        std::vector<glm::vec2> pixels;
        for (const glm::vec2 m : part) pixels.push_back(toWindow(m));
        mesh.Band(pixels, edge ? widthPx + 4.0f * unit : widthPx, edge ? dark : gold);
      }
    }
  }

  // Checkpoints: white rings where they are on the map.
  for (const engine::Ref<engine::GameObject>& checkpoint : checkpoints) {
    if (!checkpoint) continue;
    const glm::vec2 m = view.ToMap(checkpoint->transform.position());
    // Unlike the destination, a checkpoint near or past the rim is left out, not pinned.
    if (glm::length(m) > radiusM - 3.0f) continue;
    // Three stacked discs, largest first, make the ring: each smaller one covers the middle of the
    // last.
    mesh.Disc(toWindow(m), 11.0f * unit, dark);
    mesh.Disc(toWindow(m), 8.0f * unit, white);
    mesh.Disc(toWindow(m), 4.0f * unit, WithAlpha(render::Rgb(render::Palette::Success), alpha));
  }

  // The destination: a flag, held at the rim while it lies off the map to show the way.
  if (destination) {
    glm::vec2 m = view.ToMap(destination->transform.position());
    // The flag stands up to 44 units above its foot: pinned, it must stay inside the rim.
    const float reach = radiusM - 48.0f * unit / pxPerM;
    // Pulls the foot back along its own direction, so the bearing stays true. With unit 1, 2 px
    // per metre and a 45 m radius, reach is 45 - 24 = 21 m.
    if (glm::length(m) > reach) m = glm::normalize(m) * reach;
    const glm::vec2 foot = toWindow(m);
    const float s = unit;
    mesh.Disc(foot, 9.0f * s, dark);
    // The offsets are in window space, where negative y is up, so the flag stays upright whatever
    // the heading.
    mesh.Polygon({foot + glm::vec2(-3, 2) * s, foot + glm::vec2(-3, -40) * s,
                  foot + glm::vec2(3, -40) * s, foot + glm::vec2(3, 2) * s},
                 dark);
    mesh.Polygon(
        {foot + glm::vec2(0, -44) * s, foot + glm::vec2(30, -32) * s, foot + glm::vec2(0, -18) * s},
        dark);
    mesh.Polygon(
        {foot + glm::vec2(2, -40) * s, foot + glm::vec2(24, -32) * s, foot + glm::vec2(2, -22) * s},
        WithAlpha(render::Rgb(render::Palette::Danger), alpha));
    mesh.Disc(foot, 5.0f * s, white);
  }

  // The jeep: an arrow in the middle, always pointing up (the map turns instead).
  const float s = unit;
  // Added last, so it lies over the route and the other marks. The larger dark arrow goes first
  // and shows as an outline around the white one.
  mesh.Polygon({centre + glm::vec2(0, -27) * s, centre + glm::vec2(20, 19) * s,
                centre + glm::vec2(0, 9) * s, centre + glm::vec2(-20, 19) * s},
               dark);
  mesh.Polygon({centre + glm::vec2(0, -20) * s, centre + glm::vec2(14, 13) * s,
                centre + glm::vec2(0, 5) * s, centre + glm::vec2(-14, 13) * s},
               white);
  mesh.Flush(context, nullptr);
}

}  // namespace trailhead::world
