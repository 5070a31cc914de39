#include "content/level_terrain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <glm/glm.hpp>

#include "platform/render/mesh_builder.h"
#include "platform/render/palette.h"

namespace trailhead::content {
namespace {

using render::Palette;
using render::Rgb;

// A basin is this deep in its middle and shallow at its edge, so that a wheel at the edge is
// not yet lost but a jeep a few metres in is.
constexpr float EdgeDepthM = 0.4f;
constexpr float DeepDepthM = 2.4f;
constexpr float DeepFromEdgeM = 6.0f;
// The bank: raised to just above the water at the rim, blending back to the ground.
constexpr float LipM = 0.3f;
constexpr float BankM = 6.0f;
constexpr float BelowRimM = 0.6f;
// The level ground round the bay and the set-piece falls back to the natural ground over these
// widths: gently enough to read as a graded yard, not a cut.
constexpr float ParkingBlendM = 8.0f;
constexpr float DestinationLevelM = 11.0f;
constexpr float DestinationBlendM = 14.0f;

float& HeightRef(physics::TerrainData& terrain, int x, int z) {
  return terrain
      .heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(terrain.resolution) +
               static_cast<std::size_t>(x)];
}

// Within `marginM` of the widest road's edge (roads are not told apart).
bool OnRoad(const physics::TerrainData& terrain, float x, float z, float marginM) {
  float half = 0.0f;
  for (const physics::TerrainRoad& road : terrain.roads) half = std::max(half, road.widthM * 0.5f);
  return !terrain.roads.empty() && terrain.DistanceToRoad(x, z) < half + marginM;
}

// The lowest ground along the rectangle's rim, so that by default the water fills the basin
// to just below its lowest bank.
float RimHeight(const physics::TerrainData& terrain, const LevelWater& water) {
  float lowest = std::numeric_limits<float>::max();
  const glm::vec2 size = water.maxXZM - water.minXZM;
  const int steps = std::max(4, static_cast<int>((size.x + size.y) / terrain.cellSizeM));
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    const glm::vec2 a = water.minXZM + glm::vec2(size.x * t, 0.0f);
    const glm::vec2 b = water.minXZM + glm::vec2(size.x * t, size.y);
    const glm::vec2 c = water.minXZM + glm::vec2(0.0f, size.y * t);
    const glm::vec2 d = water.minXZM + glm::vec2(size.x, size.y * t);
    for (const glm::vec2& p : {a, b, c, d}) lowest = std::min(lowest, terrain.HeightAt(p.x, p.y));
  }
  return lowest;
}

void CarveBasin(physics::TerrainData& terrain, const LevelWater& water, float surface) {
  for (int z = 0; z < terrain.resolution; ++z) {
    for (int x = 0; x < terrain.resolution; ++x) {
      const glm::vec3 p = terrain.VertexPosition(x, z);
      const glm::vec2 xz(p.x, p.z);
      const glm::vec2 nearest = glm::clamp(xz, water.minXZM, water.maxXZM);
      const float outside = glm::length(xz - nearest);
      if (outside >= BankM) continue;
      float& h = HeightRef(terrain, x, z);
      if (outside > 0.0f) {
        if (OnRoad(terrain, p.x, p.z, 1.5f)) continue;
        h = std::lerp(surface + LipM, h, glm::smoothstep(0.0f, BankM, outside));
        continue;
      }
      const glm::vec2 fromEdge = glm::min(xz - water.minXZM, water.maxXZM - xz);
      const float inside = std::min(fromEdge.x, fromEdge.y);
      const float bottom =
          surface - std::lerp(EdgeDepthM, DeepDepthM, glm::smoothstep(0.0f, DeepFromEdgeM, inside));
      h = std::min(h, bottom);
    }
  }
}

float DistanceToLine(const glm::vec2& p, const std::vector<glm::vec2>& points) {
  float best = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const glm::vec2 ab = points[i + 1] - points[i];
    const float length2 = glm::dot(ab, ab);
    const float t =
        length2 > 0.0f ? std::clamp(glm::dot(p - points[i], ab) / length2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::length(p - (points[i] + ab * t)));
  }
  return best;
}

std::uint32_t Hash(int x, int z, int salt) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                    static_cast<std::uint32_t>(z) * 0xD8163841u ^
                    static_cast<std::uint32_t>(salt) * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x85EBCA6Bu;
  h ^= h >> 16;
  return h;
}

// Smooth value noise, 0 to 1, with features about `cellM` across.
float Patches(const glm::vec2& xz, float cellM) {
  const glm::vec2 g = xz / cellM;
  const glm::vec2 base = glm::floor(g);
  const int ix = static_cast<int>(base.x);
  const int iz = static_cast<int>(base.y);
  const float fx = glm::smoothstep(0.0f, 1.0f, g.x - base.x);
  const float fz = glm::smoothstep(0.0f, 1.0f, g.y - base.y);
  const auto at = [&](int dx, int dz) {
    return static_cast<float>(Hash(ix + dx, iz + dz, static_cast<int>(cellM)) % 1024) / 1023.0f;
  };
  return glm::mix(glm::mix(at(0, 0), at(1, 0), fx), glm::mix(at(0, 1), at(1, 1), fx), fz);
}

struct ModeColors {
  glm::vec4 ground;
  glm::vec4 groundLight;
  glm::vec4 steep;
  glm::vec4 road;
  glm::vec4 bank;
};

glm::vec4 Shade(glm::vec4 color, float factor) { return {glm::vec3(color) * factor, color.a}; }

ModeColors ColorsOf(int mode) {
  switch (mode) {
    case 1:
      // A packed track of grit between the two sands, so that it reads on the dunes.
      return {Rgb(Palette::Sand), Rgb(Palette::SandDark), Rgb(Palette::DesertRock),
              Shade(glm::mix(Rgb(Palette::DesertRock), Rgb(Palette::SandDark), 0.2f), 0.9f),
              Rgb(Palette::DesertRock)};
    case 2:
      // A ploughed track, grit showing through, so that it still reads under the snow fog.
      return {Rgb(Palette::Snow), Rgb(Palette::SnowShade), Rgb(Palette::IceRock),
              glm::mix(Rgb(Palette::IceRock), Rgb(0x7D7A74), 0.5f), Rgb(Palette::IceRock)};
    default:
      return {Rgb(Palette::JungleGround), Rgb(Palette::JungleGroundLight),
              Rgb(Palette::JungleFoliage), Rgb(Palette::MudRoad), Rgb(Palette::MudRoad)};
  }
}

bool OnIcePad(const glm::vec2& xz, const std::vector<LevelPad>& pads) {
  for (const LevelPad& pad : pads) {
    if (pad.surface == PadSurface::Ice && glm::length(xz - pad.xzM) < pad.radiusM) return true;
  }
  return false;
}

// Wet and dark where it is mud, grey with grit where it is rough, in each mode's own tones.
glm::vec4 PatchColor(int mode, GroundKind kind) {
  const bool mud = kind == GroundKind::Mud;
  switch (mode) {
    case 1:
      return mud ? Rgb(0x7A4E30) : Rgb(0x8E7155);
    case 2:
      return mud ? Rgb(0x7D8A99) : Rgb(0x8A929C);
    default:
      return mud ? Rgb(0x45301F) : Rgb(0x6E6A50);
  }
}

// As RoadEdgeDistanceM, but beyond a road's two ends, and within a face's width of them,
// nothing counts as on it: the ribbon stops square there, and ground faces painted the road's
// colour round its end would show past it as a jagged point.
float RibbonEdgeDistanceM(const physics::TerrainData& terrain, const glm::vec2& xz) {
  const float inset = terrain.cellSizeM;
  float best = std::numeric_limits<float>::max();
  for (const physics::TerrainRoad& road : terrain.roads) {
    if (road.points.size() < 2) continue;
    const std::size_t last = road.points.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
      const glm::vec2 a = road.points[i];
      const glm::vec2 ab = road.points[i + 1] - a;
      const float length2 = glm::dot(ab, ab);
      if (length2 <= 0.0f) continue;
      const float t = glm::dot(xz - a, ab) / length2;
      const float along = t * std::sqrt(length2);
      if ((i == 0 && along < inset) || (i + 1 == last && along > std::sqrt(length2) - inset))
        continue;
      best = std::min(best,
                      glm::length(xz - (a + ab * std::clamp(t, 0.0f, 1.0f))) - 0.5f * road.widthM);
    }
  }
  return best;
}

class GroundPainter {
 public:
  GroundPainter(const physics::TerrainData& terrain, int mode, std::vector<LevelPad> pads,
                std::vector<LevelGroundPatch> patches = {})
      : terrain_(terrain),
        mode_(mode),
        colors_(ColorsOf(mode)),
        pads_(std::move(pads)),
        patches_(std::move(patches)) {}

  glm::vec4 operator()(const glm::vec3& centre, const glm::vec3& normal, int cellX, int cellZ,
                       int half) const {
    // A faint per-face jitter gives the faceted low-poly look.
    const float jitter =
        0.96f + 0.06f * static_cast<float>(Hash(cellX, cellZ, half) % 256) / 255.0f;
    return Shade(Base(centre, normal), jitter);
  }

 private:
  glm::vec4 Base(const glm::vec3& centre, const glm::vec3& normal) const {
    const glm::vec2 xz(centre.x, centre.z);
    // The bank fades into the ground over a few faces, by distance and by height above the
    // water, so that its edge does not zigzag along the triangles.
    float bank = 0.0f;
    for (const physics::WaterRect& water : terrain_.waters) {
      const float outside = glm::length(xz - glm::clamp(xz, water.minXZ, water.maxXZ));
      if (outside < 0.01f && centre.y < water.heightM) return Shade(colors_.bank, 0.7f);
      const float near = glm::smoothstep(BankM * 0.9f, BankM * 0.3f, outside);
      const float low = glm::smoothstep(water.heightM + 1.8f, water.heightM + 0.6f, centre.y);
      bank = std::max(bank, near * low);
    }
    if (OnIcePad(xz, pads_)) return glm::mix(Rgb(Palette::WaterRipple), Rgb(Palette::Snow), 0.55f);
    // Broad, soft patches of the two ground shades; rock where the ground gets steep.
    const float patch = 0.65f * Patches(xz, 41.0f) + 0.35f * Patches(xz, 13.0f);
    glm::vec4 color =
        glm::mix(colors_.ground, colors_.groundLight, glm::smoothstep(0.38f, 0.62f, patch));
    // The faces a pad shaped are a graded bank, not rock: painted grey they would stand out
    // as spikes round the bay.
    const float rock = glm::smoothstep(0.93f, 0.82f, normal.y) * (1.0f - PadShaping(xz));
    color = glm::mix(color, colors_.steep, rock);
    // Under the road's own mesh the ground takes the road's colour, so that a face peeking
    // through it does not show; beyond, the road's shoulder blends into the ground.
    const float road = RibbonEdgeDistanceM(terrain_, xz);
    color = glm::mix(color, colors_.bank, bank);
    for (const LevelGroundPatch& marked : patches_) {
      const float cover = GroundPatchCover(marked, xz);
      if (cover <= 0.0f) continue;
      // Mud shows puddled faces, a darker shade here and there.
      const float puddle =
          marked.kind == GroundKind::Mud && Patches(xz, 5.0f) > 0.62f ? 0.8f : 1.0f;
      color = glm::mix(color, Shade(PatchColor(mode_, marked.kind), puddle), cover);
    }
    return road < -0.5f ? colors_.road : color;
  }

  // 1 on the ground a pad flattened or blended, fading to 0 a few metres beyond.
  float PadShaping(const glm::vec2& xz) const {
    constexpr float FadeM = 4.0f;
    float shaped = 0.0f;
    for (const physics::TerrainPad& pad : terrain_.pads) {
      const float reach = pad.radiusM + pad.blendM;
      shaped = std::max(
          shaped, 1.0f - glm::smoothstep(reach, reach + FadeM, glm::length(xz - pad.centerXZ)));
    }
    return shaped;
  }

  const physics::TerrainData& terrain_;
  int mode_;
  ModeColors colors_;
  std::vector<LevelPad> pads_;
  std::vector<LevelGroundPatch> patches_;
};

// Resamples a polyline every `step` metres so that a ribbon laid on it follows the ground.
std::vector<glm::vec2> Resample(const std::vector<glm::vec2>& points, float step) {
  std::vector<glm::vec2> out;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const glm::vec2 a = points[i];
    const glm::vec2 b = points[i + 1];
    const int pieces = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / step)));
    for (int k = 0; k < pieces; ++k)
      out.push_back(glm::mix(a, b, static_cast<float>(k) / static_cast<float>(pieces)));
  }
  if (!points.empty()) out.push_back(points.back());
  return out;
}

// Sharp turns bank a little, their outside edge up, as a graded road's would: up to this much
// at this radius and tighter, nothing on bends wider than the other.
constexpr float MaxBankDeg = 4.0f;
constexpr float FullBankRadiusM = 25.0f;
constexpr float NoBankRadiusM = 90.0f;
constexpr float BankBlendM = 6.0f;

// The bank at each point of a resampled road, degrees, positive where the road turns left
// (its right side, the outside, up).
std::vector<float> BankAngles(const std::vector<glm::vec2>& points) {
  std::vector<float> raw(points.size(), 0.0f);
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    const glm::vec2 in = points[i] - points[i - 1];
    const glm::vec2 out = points[i + 1] - points[i];
    const float lengths = glm::length(in) + glm::length(out);
    if (glm::length(in) < 1e-3f || glm::length(out) < 1e-3f) continue;
    const float cross = in.x * out.y - in.y * out.x;
    const float turn = std::atan2(cross, glm::dot(in, out));
    const float curvature = std::abs(turn) / (0.5f * lengths);  // 1 / radius
    const float share = glm::clamp(
        (curvature - 1.0f / NoBankRadiusM) / (1.0f / FullBankRadiusM - 1.0f / NoBankRadiusM), 0.0f,
        1.0f);
    raw[i] = std::copysign(MaxBankDeg * share, cross);
  }
  // Eased in and out over the neighbouring samples, so that the road twists gradually.
  std::vector<float> banks(points.size(), 0.0f);
  for (std::size_t i = 0; i < points.size(); ++i) {
    float sum = 0.0f;
    float weights = 0.0f;
    for (int k = -2; k <= 2; ++k) {
      const auto j = static_cast<std::ptrdiff_t>(i) + k;
      if (j < 0 || j >= static_cast<std::ptrdiff_t>(points.size())) continue;
      const float w = 3.0f - static_cast<float>(std::abs(k));
      sum += w * raw[static_cast<std::size_t>(j)];
      weights += w;
    }
    banks[i] = sum / weights;
  }
  return banks;
}

// Tilts the flat part of each road across by its bank, and its verges with it, fading back to
// the ground beyond them.
void BankRoads(physics::TerrainData& terrain) {
  for (const physics::TerrainRoad& road : terrain.roads) {
    const std::vector<glm::vec2> points = Resample(road.points, 4.0f);
    if (points.size() < 3) continue;
    const std::vector<float> banks = BankAngles(points);
    const float half = 0.5f * road.widthM;
    const float reach = half + BankBlendM;
    for (int z = 0; z < terrain.resolution; ++z) {
      for (int x = 0; x < terrain.resolution; ++x) {
        const glm::vec3 v = terrain.VertexPosition(x, z);
        const glm::vec2 p(v.x, v.z);
        float best = reach;
        float side = 0.0f;
        float bank = 0.0f;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
          const glm::vec2 ab = points[i + 1] - points[i];
          const float length2 = glm::dot(ab, ab);
          if (length2 <= 0.0f) continue;
          const float t = std::clamp(glm::dot(p - points[i], ab) / length2, 0.0f, 1.0f);
          const glm::vec2 offset = p - (points[i] + ab * t);
          const float distance = glm::length(offset);
          if (distance >= best) continue;
          best = distance;
          // Right of forward in the left-handed world (+Z forward, +X right).
          const glm::vec2 right = glm::normalize(glm::vec2(ab.y, -ab.x));
          side = glm::dot(offset, right);
          bank = glm::mix(banks[i], banks[i + 1], t);
        }
        if (best >= reach || bank == 0.0f) continue;
        const float fade = 1.0f - glm::smoothstep(half, reach, best);
        HeightRef(terrain, x, z) +=
            fade * std::tan(glm::radians(bank)) * std::clamp(side, -half, half);
      }
    }
  }
}

// A road that ends at the parking bay's centre runs on through the bay to its far end, under
// the "P" board: it ends cleanly there instead of halfway into the bay, and the whole bay,
// its lines and cones, lies on the road's surface.
std::vector<glm::vec2> IntoTheBay(std::vector<glm::vec2> points, const LevelBox& parking) {
  constexpr float EndsAtCentreM = 1.0f;
  constexpr float PastTheBayM = 0.6f;
  if (points.size() < 2) return points;
  for (const bool front : {false, true}) {
    const glm::vec2 end = front ? points.front() : points.back();
    const glm::vec2 before = front ? points[1] : points[points.size() - 2];
    if (glm::length(end - parking.pose.xzM) > EndsAtCentreM || glm::length(end - before) < 1e-3f)
      continue;
    const glm::vec2 on =
        end + glm::normalize(end - before) * (0.5f * parking.sizeM.z + PastTheBayM);
    if (front) {
      points.insert(points.begin(), on);
    } else {
      points.push_back(on);
    }
  }
  return points;
}

// The road's mesh lies on samples of the ground a few metres apart, so wherever the ground
// bulges between them (a vertex between two samples, the blend beside the flat part) it would
// show through the shoulders as a sliver of grass. Every vertex under the mesh is pressed a
// little below it instead, never by more than MaxSinkM; the mesh is the one laid on the ground
// before the pressing, and stays so. The middle of the flat part is left as the wheels know it
// (its ground faces take the road's colour, so a face peeking through does not show), and so
// are fords: their banks drop by metres between two samples, and the water hides the ground.
void SinkGroundUnder(const render::Mesh& roads, physics::TerrainData& terrain) {
  constexpr float ClearM = 0.05f;
  constexpr float MaxSinkM = 0.3f;
  constexpr float KeepMiddleM = 1.5f;  // in from the flat part's edges: where the wheels run
  const int last = terrain.resolution - 1;
  if (last < 1) return;
  const float cell = terrain.cellSizeM;
  const glm::vec3 origin = terrain.origin;
  // The highest face of the mesh over each vertex: the one seen from above.
  constexpr float None = -std::numeric_limits<float>::max();
  std::vector<float> cover(terrain.heights.size(), None);
  for (std::size_t i = 0; i + 2 < roads.indices.size(); i += 3) {
    const glm::vec3 a = roads.vertices[roads.indices[i]].position;
    const glm::vec3 b = roads.vertices[roads.indices[i + 1]].position;
    const glm::vec3 c = roads.vertices[roads.indices[i + 2]].position;
    const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
    if (std::abs(area) < 1e-6f) continue;
    const auto column = [&](float v, float o, bool up) {
      const float at = (v - o) / cell;
      return std::clamp(static_cast<int>(up ? std::ceil(at) : std::floor(at)), 0, last);
    };
    const int x0 = column(std::min({a.x, b.x, c.x}), origin.x, true);
    const int x1 = column(std::max({a.x, b.x, c.x}), origin.x, false);
    const int z0 = column(std::min({a.z, b.z, c.z}), origin.z, true);
    const int z1 = column(std::max({a.z, b.z, c.z}), origin.z, false);
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        const glm::vec3 v = terrain.VertexPosition(x, z);
        const float wb = ((v.x - a.x) * (c.z - a.z) - (c.x - a.x) * (v.z - a.z)) / area;
        const float wc = ((b.x - a.x) * (v.z - a.z) - (v.x - a.x) * (b.z - a.z)) / area;
        const float wa = 1.0f - wb - wc;
        if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
        float& top = cover[static_cast<std::size_t>(z * terrain.resolution + x)];
        top = std::max(top, wa * a.y + wb * b.y + wc * c.y);
      }
    }
  }
  const auto nearWater = [&](const glm::vec2& xz) {
    for (const physics::WaterRect& water : terrain.waters) {
      if (glm::length(xz - glm::clamp(xz, water.minXZ, water.maxXZ)) < BankM) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < cover.size(); ++i) {
    if (cover[i] == None) continue;
    float& h = terrain.heights[i];
    const float limit = std::max(cover[i] - ClearM - origin.y, h - MaxSinkM);
    if (h <= limit) continue;
    const glm::vec3 v =
        terrain.VertexPosition(static_cast<int>(i % static_cast<std::size_t>(terrain.resolution)),
                               static_cast<int>(i / static_cast<std::size_t>(terrain.resolution)));
    const glm::vec2 xz(v.x, v.z);
    if (nearWater(xz) || RibbonEdgeDistanceM(terrain, xz) < -KeepMiddleM) continue;
    h = limit;
  }
}

}  // namespace

LevelGround GenerateLevelGround(const LevelDefinition& level) {
  const LevelTerrain& t = level.terrain;
  physics::TerrainSettings settings;
  settings.seed = t.seed;
  settings.resolution = std::clamp(t.resolution, 2, 1025);
  settings.sizeM = t.sizeM;
  settings.amplitudeM = t.amplitudeM;
  settings.baseHeightM = t.baseHeightM;
  settings.featureSizeM = t.featureSizeM;
  settings.octaves = t.octaves;
  settings.cornerXZ = glm::vec2(0.0f);
  auto terrain = std::make_shared<physics::TerrainData>(physics::TerrainData::Generate(settings));
  for (const LevelRoad& road : t.roads) {
    physics::TerrainRoad pressed;
    pressed.points = IntoTheBay(road.pointsM, level.parking);
    pressed.widthM = road.widthM;
    terrain->AddRoad(pressed);
  }
  BankRoads(*terrain);
  const auto addPad = [&](const glm::vec2& xz, float radius, float blend,
                          std::optional<float> height = std::nullopt) {
    physics::TerrainPad pad;
    pad.centerXZ = xz;
    pad.radiusM = radius;
    pad.blendM = blend;
    pad.heightM = height;
    terrain->AddPad(pad);
  };
  for (const LevelPad& pad : t.pads) addPad(pad.xzM, pad.radiusM, pad.blendM);
  // The jeep is set down at the start and must come to rest in the parking box: both flat.
  addPad(level.start.xzM, 6.0f, 5.0f);
  const LevelBox& parking = level.parking;
  const float bayHeight = terrain->HeightAt(parking.pose.xzM.x, parking.pose.xzM.y);
  addPad(parking.pose.xzM, 0.5f * glm::length(glm::vec2(parking.sizeM.x, parking.sizeM.z)) + 1.5f,
         ParkingBlendM, bayHeight);
  // The set-piece beyond the bay stands on level ground, at the bay's own level: two levels
  // a few metres apart would leave a steep step between them, right where the completion
  // camera looks.
  if (level.destination) {
    const float yaw = glm::radians(parking.pose.yawDeg);
    addPad(
        parking.pose.xzM + glm::vec2(std::sin(yaw), std::cos(yaw)) * level.destination->distanceM,
        DestinationLevelM, DestinationBlendM, bayHeight);
  }

  LevelGround ground;
  for (const LevelWater& water : level.failZones) {
    const float surface = water.surfaceHeightM.value_or(RimHeight(*terrain, water) - BelowRimM);
    CarveBasin(*terrain, water, surface);
    terrain->AddWater({water.minXZM, water.maxXZM, surface});
    ground.waterHeightsM.push_back(surface);
  }
  ground.roads = LevelRoadMesh(*terrain, level.mode);
  SinkGroundUnder(ground.roads, *terrain);
  ground.terrain = std::move(terrain);
  return ground;
}

namespace {

// The cells [first, end) of the heightfield as one mesh.
render::Mesh HeightfieldCells(const physics::TerrainData& terrain, const GroundPaint& paint,
                              glm::ivec2 first, glm::ivec2 end) {
  render::Mesh mesh;
  const auto cells = static_cast<std::size_t>((end.x - first.x) * (end.y - first.y));
  mesh.vertices.reserve(cells * 6);
  mesh.indices.reserve(cells * 6);
  const auto triangle = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int x,
                            int z, int half) {
    const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    const glm::vec4 color = paint((a + b + c) / 3.0f, normal, x, z, half);
    const auto firstIndex = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const glm::vec3& corner : {a, b, c})
      mesh.vertices.push_back({corner, normal, color, {corner.x, corner.z}});
    mesh.indices.insert(mesh.indices.end(), {firstIndex, firstIndex + 1, firstIndex + 2});
  };
  for (int z = first.y; z < end.y; ++z) {
    for (int x = first.x; x < end.x; ++x) {
      const glm::vec3 p00 = terrain.VertexPosition(x, z);
      const glm::vec3 p10 = terrain.VertexPosition(x + 1, z);
      const glm::vec3 p01 = terrain.VertexPosition(x, z + 1);
      const glm::vec3 p11 = terrain.VertexPosition(x + 1, z + 1);
      triangle(p00, p01, p10, x, z, 0);
      triangle(p10, p01, p11, x, z, 1);
    }
  }
  mesh.MarkChanged();
  return mesh;
}

// The cells [first, end) with every `step`-th vertex, and a skirt down from the border.
render::Mesh CoarseCells(const physics::TerrainData& terrain, const GroundPaint& paint,
                         glm::ivec2 first, glm::ivec2 end, int step) {
  constexpr float SkirtM = 2.5f;
  render::Mesh mesh;
  const auto triangle = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int x,
                            int z, int half, const glm::vec4* fixed) {
    const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    const glm::vec4 color =
        fixed != nullptr ? *fixed : paint((a + b + c) / 3.0f, normal, x, z, half);
    const auto firstIndex = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const glm::vec3& corner : {a, b, c})
      mesh.vertices.push_back({corner, normal, color, {corner.x, corner.z}});
    mesh.indices.insert(mesh.indices.end(), {firstIndex, firstIndex + 1, firstIndex + 2});
  };
  const auto next = [&](int v, int last) { return std::min(v + step, last); };
  for (int z = first.y; z < end.y; z = next(z, end.y)) {
    for (int x = first.x; x < end.x; x = next(x, end.x)) {
      const int x1 = next(x, end.x);
      const int z1 = next(z, end.y);
      const glm::vec3 p00 = terrain.VertexPosition(x, z);
      const glm::vec3 p10 = terrain.VertexPosition(x1, z);
      const glm::vec3 p01 = terrain.VertexPosition(x, z1);
      const glm::vec3 p11 = terrain.VertexPosition(x1, z1);
      triangle(p00, p01, p10, x, z, 0, nullptr);
      triangle(p10, p01, p11, x, z, 1, nullptr);
    }
  }
  // The skirt runs round the tile's border through every fine vertex, so that its top edge is
  // the fine neighbour's edge exactly; its faces look outwards, where the neighbour is.
  const glm::vec3 centre =
      0.5f * (terrain.VertexPosition(first.x, first.y) + terrain.VertexPosition(end.x, end.y));
  const glm::vec4 color = paint(centre, {0.0f, 1.0f, 0.0f}, first.x, first.y, 0);
  const auto skirt = [&](glm::ivec2 from, glm::ivec2 direction, int count) {
    for (int i = 0; i < count; ++i) {
      const glm::ivec2 a = from + direction * i;
      const glm::ivec2 b = a + direction;
      const glm::vec3 ta = terrain.VertexPosition(a.x, a.y);
      const glm::vec3 tb = terrain.VertexPosition(b.x, b.y);
      const glm::vec3 ba = ta - glm::vec3(0.0f, SkirtM, 0.0f);
      const glm::vec3 bb = tb - glm::vec3(0.0f, SkirtM, 0.0f);
      const glm::vec3 outward = 0.5f * (ta + tb) - centre;
      if (glm::dot(glm::cross(tb - ta, bb - ta), glm::vec3(outward.x, 0.0f, outward.z)) > 0.0f) {
        triangle(ta, tb, bb, 0, 0, 0, &color);
        triangle(ta, bb, ba, 0, 0, 0, &color);
      } else {
        triangle(ta, bb, tb, 0, 0, 0, &color);
        triangle(ta, ba, bb, 0, 0, 0, &color);
      }
    }
  };
  const glm::ivec2 size = end - first;
  skirt(first, {1, 0}, size.x);
  skirt({first.x, end.y}, {1, 0}, size.x);
  skirt(first, {0, 1}, size.y);
  skirt({end.x, first.y}, {0, 1}, size.y);
  mesh.MarkChanged();
  return mesh;
}

// One mesh per tile of a tilesPerSide × tilesPerSide split of the grid's cells, built by
// `build(first, end)` from the tile's first cell to one past its last.
template <typename Build>
std::vector<render::Mesh> EachTile(const physics::TerrainData& terrain, int tilesPerSide,
                                   Build build) {
  const int cells = terrain.resolution - 1;
  const int tiles = TilesPerSide(terrain, tilesPerSide);
  std::vector<render::Mesh> meshes;
  for (int tz = 0; tz < tiles; ++tz) {
    for (int tx = 0; tx < tiles; ++tx) {
      const glm::ivec2 first(tx * cells / tiles, tz * cells / tiles);
      const glm::ivec2 end((tx + 1) * cells / tiles, (tz + 1) * cells / tiles);
      if (end.x > first.x && end.y > first.y) meshes.push_back(build(first, end));
    }
  }
  return meshes;
}

}  // namespace

int TilesPerSide(const physics::TerrainData& terrain, int tilesPerSide) {
  return std::clamp(tilesPerSide, 1, std::max(terrain.resolution - 1, 1));
}

std::vector<render::Mesh> HeightfieldTilesCoarse(const physics::TerrainData& terrain,
                                                 const GroundPaint& paint, int tilesPerSide,
                                                 int step) {
  return EachTile(terrain, tilesPerSide, [&](glm::ivec2 first, glm::ivec2 end) {
    return CoarseCells(terrain, paint, first, end, std::max(step, 1));
  });
}

render::Mesh HeightfieldMesh(const physics::TerrainData& terrain, const GroundPaint& paint) {
  const int cells = terrain.resolution - 1;
  return HeightfieldCells(terrain, paint, glm::ivec2(0), glm::ivec2(cells));
}

std::vector<render::Mesh> HeightfieldTiles(const physics::TerrainData& terrain,
                                           const GroundPaint& paint, int tilesPerSide) {
  return EachTile(terrain, tilesPerSide, [&](glm::ivec2 first, glm::ivec2 end) {
    return HeightfieldCells(terrain, paint, first, end);
  });
}

std::vector<render::Mesh> LevelGroundTiles(const physics::TerrainData& terrain,
                                           const LevelDefinition& level) {
  const GroundPainter paint(terrain, level.mode, level.terrain.pads, level.groundPatches);
  return HeightfieldTiles(
      terrain,
      [&paint](const glm::vec3& centre, const glm::vec3& normal, int x, int z, int half) {
        return paint(centre, normal, x, z, half);
      },
      GroundTilesPerSide);
}

namespace {

// A road's cross-section, from its left verge to its right, in metres from the centre line:
// the shoulder fades from the road's colour into the ground's, and two darker ruts run where
// the wheels of the traffic before wore them.
constexpr float ShoulderM = 3.2f;
constexpr float RutHalfTrackM = 0.85f;
constexpr float RutWidthM = 0.55f;
constexpr float RoadLiftM = 0.12f;
constexpr float RutLiftM = 0.035f;
// The verge rides a little higher than the road: it lies on unflattened ground, whose faces
// bulge between the samples.
constexpr float ShoulderLiftM = 0.16f;
constexpr float RoadStepM = 4.0f;

struct RoadFrame {
  glm::vec2 centre;
  glm::vec2 side;  // unit, to the right
  float mitre;
};

std::vector<RoadFrame> Frames(const std::vector<glm::vec2>& given) {
  // Points a hair apart have no direction of their own and would kink the strips.
  std::vector<glm::vec2> points;
  for (const glm::vec2& p : given)
    if (points.empty() || glm::length(p - points.back()) > 0.5f) points.push_back(p);
  if (points.size() < 2) return {};
  std::vector<RoadFrame> frames;
  const auto direction = [&](std::size_t from, std::size_t to) {
    const glm::vec2 d = points[to] - points[from];
    const float length = glm::length(d);
    return length > 1e-6f ? d / length : glm::vec2(0.0f, 1.0f);
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    const glm::vec2 in = direction(i == 0 ? 0 : i - 1, i == 0 ? 1 : i);
    const glm::vec2 out =
        direction(i + 1 < points.size() ? i : i - 1, i + 1 < points.size() ? i + 1 : i);
    glm::vec2 tangent = in + out;
    tangent = glm::length(tangent) > 1e-6f ? glm::normalize(tangent) : out;
    // Right of forward in the left-handed world (+Z forward, +X right).
    const glm::vec2 side(tangent.y, -tangent.x);
    frames.push_back({points[i], side, 1.0f / std::max(0.6f, glm::dot(tangent, out))});
  }
  return frames;
}

glm::vec3 GroundNormal(const physics::TerrainData& terrain, glm::vec2 p) {
  const float e = std::max(terrain.cellSizeM, 1.0f);
  const float dx = terrain.HeightAt(p.x + e, p.y) - terrain.HeightAt(p.x - e, p.y);
  const float dz = terrain.HeightAt(p.x, p.y + e) - terrain.HeightAt(p.x, p.y - e);
  return glm::normalize(glm::vec3(-dx, 2.0f * e, -dz));
}

// A strip between two offsets across the road, each edge with its own colour and lift, laid on
// the ground sample by sample.
// With `plane`, the strip lies on the straight line between the ground at those two offsets
// instead of on the ground itself: the ruts ride on the road's own surface, which spans the
// whole flat part in one face.
void Strip(render::Mesh& mesh, const physics::TerrainData& terrain,
           const std::vector<RoadFrame>& frames, glm::vec2 offsets, glm::vec2 lifts,
           const std::function<glm::vec4(glm::vec2 xz, int edge)>& color,
           std::optional<glm::vec2> plane = std::nullopt,
           const std::vector<float>* raise = nullptr) {
  const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
  for (std::size_t f = 0; f < frames.size(); ++f) {
    const RoadFrame& frame = frames[f];
    const float extra = raise != nullptr ? (*raise)[f] : 0.0f;
    const auto groundAt = [&](float offset) {
      const glm::vec2 at = frame.centre + frame.side * (offset * frame.mitre);
      return terrain.SurfaceHeightAt(at.x, at.y);
    };
    for (int edge = 0; edge < 2; ++edge) {
      const glm::vec2 xz = frame.centre + frame.side * (offsets[edge] * frame.mitre);
      float y = terrain.SurfaceHeightAt(xz.x, xz.y) + lifts[edge];
      if (plane) {
        const float t = (offsets[edge] - plane->x) / (plane->y - plane->x);
        y = glm::mix(groundAt(plane->x), groundAt(plane->y), t) + lifts[edge];
      }
      mesh.vertices.push_back(
          {{xz.x, y + extra, xz.y}, GroundNormal(terrain, xz), color(xz, edge), {xz.x, xz.y}});
    }
  }
  for (std::uint32_t i = 0; i + 1 < frames.size(); ++i) {
    const std::uint32_t l0 = first + 2 * i;
    const std::uint32_t r0 = l0 + 1;
    const std::uint32_t l1 = l0 + 2;
    const std::uint32_t r1 = l0 + 3;
    // Wound as the ground's faces are, so that the same side faces up.
    mesh.indices.insert(mesh.indices.end(), {l0, l1, r0, r0, l1, r1});
  }
}

}  // namespace

std::vector<render::Mesh> LevelDistantGroundTiles(const physics::TerrainData& terrain,
                                                  const LevelDefinition& level) {
  const GroundPainter paint(terrain, level.mode, level.terrain.pads, level.groundPatches);
  return HeightfieldTilesCoarse(
      terrain,
      [&paint](const glm::vec3& centre, const glm::vec3& normal, int x, int z, int half) {
        return paint(centre, normal, x, z, half);
      },
      GroundTilesPerSide, 2);
}

render::Mesh LevelRoadMesh(const physics::TerrainData& terrain, int mode) {
  render::Mesh mesh;
  const ModeColors colors = ColorsOf(mode);
  const glm::vec4 surface = Shade(colors.road, 0.95f);
  const glm::vec4 rut = Shade(colors.road, mode == 2 ? 0.78f : 0.8f);
  const GroundPainter ground(terrain, mode, {});
  const auto groundAt = [&](glm::vec2 xz) {
    const glm::vec3 centre(xz.x, terrain.HeightAt(xz.x, xz.y), xz.y);
    return ground(centre, GroundNormal(terrain, xz), 0, 0, 0);
  };
  for (const physics::TerrainRoad& road : terrain.roads) {
    if (road.points.size() < 2) continue;
    const std::vector<RoadFrame> frames = Frames(Resample(road.points, RoadStepM));
    const float half = road.widthM * 0.5f;
    // The shoulders start a little inside the flat part, where the surface is still level.
    const float inner = half - 0.6f;
    const float outer = half + ShoulderM;
    const auto fixed = [](glm::vec4 c) { return [c](glm::vec2, int) { return c; }; };
    Strip(mesh, terrain, frames, {-inner, inner}, {RoadLiftM, RoadLiftM}, fixed(surface));
    // Left shoulder runs outer to inner, right inner to outer: the verge colour on the outside.
    // Each shoulder in two, so that it follows the unflattened ground between its edges.
    const float mid = 0.5f * (inner + outer);
    const auto blend = [&](glm::vec2 xz) { return glm::mix(groundAt(xz), surface, 0.5f); };
    Strip(mesh, terrain, frames, {-outer, -mid}, {ShoulderLiftM, ShoulderLiftM},
          [&](glm::vec2 xz, int edge) { return edge == 0 ? groundAt(xz) : blend(xz); });
    Strip(mesh, terrain, frames, {-mid, -inner}, {ShoulderLiftM, RoadLiftM},
          [&](glm::vec2 xz, int edge) { return edge == 0 ? blend(xz) : surface; });
    Strip(mesh, terrain, frames, {inner, mid}, {RoadLiftM, ShoulderLiftM},
          [&](glm::vec2 xz, int edge) { return edge == 1 ? blend(xz) : surface; });
    Strip(mesh, terrain, frames, {mid, outer}, {ShoulderLiftM, ShoulderLiftM},
          [&](glm::vec2 xz, int edge) { return edge == 1 ? groundAt(xz) : blend(xz); });
    // Where the road's faces twist (a sharp or banked turn), a rut's own faces cut through
    // them along another diagonal and sink out of sight in places: it rides higher there.
    std::vector<float> twist(frames.size(), 0.0f);
    const auto across = [&](const RoadFrame& f) {
      const glm::vec2 l = f.centre - f.side * (inner * f.mitre);
      const glm::vec2 r = f.centre + f.side * (inner * f.mitre);
      return terrain.SurfaceHeightAt(r.x, r.y) - terrain.SurfaceHeightAt(l.x, l.y);
    };
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
      const float t = 0.5f * std::abs(across(frames[i + 1]) - across(frames[i]));
      twist[i] = std::max(twist[i], t);
      twist[i + 1] = std::max(twist[i + 1], t);
    }
    for (const float centre : {-RutHalfTrackM, RutHalfTrackM}) {
      const glm::vec2 band(centre - 0.5f * RutWidthM, centre + 0.5f * RutWidthM);
      Strip(mesh, terrain, frames, band, glm::vec2(RoadLiftM + RutLiftM), fixed(rut),
            glm::vec2(-inner, inner), &twist);
    }
  }
  mesh.MarkChanged();
  return mesh;
}

float RoadEdgeDistanceM(const physics::TerrainData& terrain, const glm::vec2& xz) {
  float best = std::numeric_limits<float>::max();
  for (const physics::TerrainRoad& road : terrain.roads)
    best = std::min(best, DistanceToLine(xz, road.points) - road.widthM * 0.5f);
  return best;
}

nav::RoutePlannerSettings LevelRouteSettings(const LevelDefinition& level) {
  nav::RoutePlannerSettings settings;
  settings.offRoadCost = OffRoadRouteCost;
  for (const LevelBridge& bridge : level.bridges)
    settings.decks.push_back({bridge.fromXZM, bridge.toXZM, bridge.widthM});
  // Mud and rough ground cost twice the open ground: the trail is still the way, and a patch
  // put across a shortcut closes it to the routes too. Their edges wander out to 1.15 × the
  // radius.
  for (const LevelGroundPatch& patch : level.groundPatches)
    settings.costAreas.push_back({patch.xzM, 1.15f * patch.radiusM, 2.0f * OffRoadRouteCost});
  return settings;
}

float StandingHeight(const physics::TerrainData& terrain, const glm::vec2& xz) {
  const float ground = terrain.SurfaceHeightAt(xz.x, xz.y);
  return std::max(ground, terrain.WaterHeightAt(xz.x, xz.y).value_or(ground));
}

}  // namespace trailhead::content
