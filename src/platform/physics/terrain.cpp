/*
 * Builds a square heightfield from seeded noise or a constant, reshapes it with roads and pads,
 * and answers height, slope, water and road queries on it. Roads and pads overwrite the heights in
 * place, so their order matters: each one starts from the ground the previous ones left. Stored
 * heights are relative to origin.y, while the height queries add it back. Point lookups go through
 * CellAt, which picks a cell and the place inside it; HeightAt and NormalAt then blend four
 * corners, while SurfaceHeightAt reads one of the cell's two triangles.
 */
#include "platform/physics/terrain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace trailhead::physics {
namespace {

// Integer hashing keeps the noise identical on every run: no library random engines, no
// state outside the call.
std::uint32_t Mix(std::uint32_t h) {
  // The shifts carry high bits down and the odd multipliers carry low bits up. Each step can be
  // undone, so two different inputs never give the same result. Unsigned overflow wraps by
  // definition.
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

float Lattice(std::int32_t x, std::int32_t z, std::uint32_t seed) {
  // Mix(0) is 0; the added constant keeps seed 0 from starting the chain there.
  std::uint32_t h = Mix(seed * 0x9E3779B9u + 0x7F4A7C15u);
  h = Mix(h ^ (static_cast<std::uint32_t>(x) * 0x85EBCA6Bu));
  h = Mix(h ^ (static_cast<std::uint32_t>(z) * 0xC2B2AE35u));
  // The top 24 bits fit a float exactly. 0 maps to -1 and 16777215 to just under 1, so the range
  // is [-1, 1).
  return static_cast<float>(h >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// Slope and curvature are 0 at t = 0 and t = 1, so neighbouring noise cells join without a visible
// crease.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float ValueNoise(float x, float z, std::uint32_t seed) {
  // Floor, not a cast, which would round towards zero: x = -0.25 belongs to cell -1 with fraction
  // 0.75.
  const float fx = std::floor(x);
  const float fz = std::floor(z);
  const auto ix = static_cast<std::int32_t>(fx);
  const auto iz = static_cast<std::int32_t>(fz);
  const float u = Fade(x - fx);
  const float v = Fade(z - fz);
  const float a = Lattice(ix, iz, seed);
  const float b = Lattice(ix + 1, iz, seed);
  const float c = Lattice(ix, iz + 1, seed);
  const float d = Lattice(ix + 1, iz + 1, seed);
  const float bottom = a + (b - a) * u;
  const float top = c + (d - c) * u;
  return bottom + (top - bottom) * v;
}

// Adds octaves of growing frequency and divides by the sum of their amplitudes. With 5 octaves and
// persistence 0.5 that sum is 1.9375, and the result stays within -1 to 1 for any persistence from
// 0 up, which is what lets amplitudeM bound the terrain.
float Fractal(float x, float z, const TerrainSettings& s) {
  float sum = 0.0f;
  float norm = 0.0f;
  float amplitude = 1.0f;
  float frequency = 1.0f;
  for (int octave = 0; octave < std::max(s.octaves, 1); ++octave) {
    const auto o = static_cast<std::uint32_t>(octave);
    // Each octave is shifted so that lattice points of different octaves never line up.
    const float shift = 17.31f * static_cast<float>(octave);
    sum += amplitude * ValueNoise(x * frequency + shift, z * frequency - shift, s.seed + o * 101u);
    norm += amplitude;
    amplitude *= s.persistence;
    frequency *= s.lacunarity;
  }
  return norm > 0.0f ? sum / norm : 0.0f;
}

float SmoothStep(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

struct Projection {
  float distance = std::numeric_limits<float>::max();
  float along = 0.0f;  // arc length of the nearest point from the polyline's start
};

// Nearest point on segment ab. For a = (0, 0), b = (10, 0), p = (4, 3) and startArc 20, t is 0.4,
// the distance 3 and the arc position 24. A segment of zero length counts as the point a, which
// avoids dividing by 0.
Projection Project(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, float startArc) {
  const glm::vec2 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return {glm::length(p - (a + ab * t)), startArc + t * std::sqrt(length2)};
}

// The road's ground line: heights sampled every `step` metres along the polyline, averaged
// over a window, so that the road climbs smoothly where the ground is rough.
class RoadProfile {
 public:
  RoadProfile(const TerrainData& terrain, const TerrainRoad& road, float step) : step_(step) {
    const std::vector<glm::vec2>& p = road.points;
    float total = 0.0f;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) total += glm::length(p[i + 1] - p[i]);
    // One more sample than steps, so both ends are covered: 9 m at a 2 m step gives 6 samples, the
    // last one clamped to 9 m.
    const int count = static_cast<int>(std::ceil(total / step)) + 1;
    std::vector<float> raw;
    raw.reserve(static_cast<std::size_t>(count));
    std::size_t segment = 0;
    float segmentStart = 0.0f;
    for (int k = 0; k < count; ++k) {
      const float along = std::min(static_cast<float>(k) * step, total);
      // Samples run forward, so the segment index only ever advances. It stops at the last
      // segment, which keeps segment + 1 a valid point; the caller must pass at least two points.
      while (segment + 2 < p.size() &&
             segmentStart + glm::length(p[segment + 1] - p[segment]) < along) {
        segmentStart += glm::length(p[segment + 1] - p[segment]);
        ++segment;
      }
      const glm::vec2 a = p[segment];
      const glm::vec2 b = p[segment + 1];
      const float length = glm::length(b - a);
      const float t =
          length > 0.0f ? std::clamp((along - segmentStart) / length, 0.0f, 1.0f) : 0.0f;
      const glm::vec2 q = a + (b - a) * t;
      raw.push_back(terrain.HeightAt(q.x, q.y) - terrain.origin.y);
    }
    // Half the window, in samples: 40 m of smoothing at a 2 m step gives 10, so up to 21 samples
    // are averaged. Near the ends the window is cut short and the divisor shrinks with it.
    const auto half = static_cast<std::size_t>(std::max(0.0f, road.smoothingM * 0.5f / step));
    heights_.resize(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const std::size_t from = i >= half ? i - half : 0;
      const std::size_t to = std::min(raw.size() - 1, i + half);
      float sum = 0.0f;
      // Reads raw, not heights_, so that values already smoothed don't leak into the next average.
      for (std::size_t j = from; j <= to; ++j) sum += raw[j];
      heights_[i] = sum / static_cast<float>(to - from + 1);
    }
  }

  float At(float along) const {
    const float f = std::max(along / step_, 0.0f);
    // Positions past the end read the last height; i and j are then the same sample.
    const auto i = std::min(static_cast<std::size_t>(f), heights_.size() - 1);
    const std::size_t j = std::min(i + 1, heights_.size() - 1);
    const float t = std::clamp(f - static_cast<float>(i), 0.0f, 1.0f);
    return heights_[i] + (heights_[j] - heights_[i]) * t;
  }

 private:
  float step_;
  std::vector<float> heights_;
};

}  // namespace

TerrainData TerrainData::Generate(const TerrainSettings& settings) {
  TerrainData terrain;
  terrain.resolution = std::max(settings.resolution, 2);
  // There is one cell fewer than vertices per side: 512 m with 257 vertices gives 2 m cells. The
  // minimum of 2 vertices keeps the divisor above 0.
  terrain.cellSizeM = settings.sizeM / static_cast<float>(terrain.resolution - 1);
  const glm::vec2 corner = settings.cornerXZ.value_or(glm::vec2(-0.5f * settings.sizeM));
  terrain.origin = glm::vec3(corner.x, 0.0f, corner.y);
  const float scale = 1.0f / std::max(settings.featureSizeM, 1e-3f);
  const auto n = static_cast<std::size_t>(terrain.resolution);
  terrain.heights.resize(n * n);
  for (int z = 0; z < terrain.resolution; ++z) {
    for (int x = 0; x < terrain.resolution; ++x) {
      // Noise is sampled at ground coordinates, not grid indices, so fields with the same seed and
      // noise settings but different corners continue the same landscape, up to rounding.
      const float wx = corner.x + static_cast<float>(x) * terrain.cellSizeM;
      const float wz = corner.y + static_cast<float>(z) * terrain.cellSizeM;
      terrain.At(x, z) =
          settings.baseHeightM + settings.amplitudeM * Fractal(wx * scale, wz * scale, settings);
    }
  }
  return terrain;
}

TerrainData TerrainData::Flat(int resolution, float sizeM, float heightM,
                              const glm::vec2& cornerXZ) {
  TerrainData terrain;
  terrain.resolution = std::max(resolution, 2);
  terrain.cellSizeM = sizeM / static_cast<float>(terrain.resolution - 1);
  terrain.origin = glm::vec3(cornerXZ.x, 0.0f, cornerXZ.y);
  const auto n = static_cast<std::size_t>(terrain.resolution);
  terrain.heights.assign(n * n, heightM);
  return terrain;
}

void TerrainData::AddRoad(const TerrainRoad& road) {
  // Recorded before the early return, so a road with a single point still counts in
  // DistanceToRoad.
  roads.push_back(road);
  if (road.points.size() < 2 || heights.empty()) return;
  // The profile copies its samples from the untouched ground. Built later, it would read heights
  // this road had already changed.
  const RoadProfile profile(*this, road, std::min(cellSizeM, 2.0f));
  const float halfWidth = road.widthM * 0.5f;
  const float reach = halfWidth + road.blendM;
  const std::size_t count = heights.size();
  // The nearest segment is found for each vertex first, and the heights are written once
  // afterwards. Blending segment by segment would flatten vertices near a bend twice.
  std::vector<Projection> nearest(count);
  float arc = 0.0f;
  for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
    const glm::vec2 a = road.points[i];
    const glm::vec2 b = road.points[i + 1];
    // Only vertices within reach of this segment are tested. If the box lies wholly off the grid,
    // the clamped bounds cross and the loops don't run.
    const glm::vec2 low = glm::min(a, b) - glm::vec2(reach);
    const glm::vec2 high = glm::max(a, b) + glm::vec2(reach);
    const int x0 = std::max(0, static_cast<int>(std::floor((low.x - origin.x) / cellSizeM)));
    const int x1 =
        std::min(resolution - 1, static_cast<int>(std::ceil((high.x - origin.x) / cellSizeM)));
    const int z0 = std::max(0, static_cast<int>(std::floor((low.y - origin.z) / cellSizeM)));
    const int z1 =
        std::min(resolution - 1, static_cast<int>(std::ceil((high.y - origin.z) / cellSizeM)));
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        const glm::vec2 p(origin.x + static_cast<float>(x) * cellSizeM,
                          origin.z + static_cast<float>(z) * cellSizeM);
        const Projection candidate = Project(p, a, b, arc);
        Projection& best = nearest[static_cast<std::size_t>(z * resolution + x)];
        if (candidate.distance < best.distance) best = candidate;
      }
    }
    arc += glm::length(b - a);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const Projection& best = nearest[i];
    // Vertices no segment came near still hold the maximum float distance and are skipped here
    // too.
    if (best.distance >= reach) continue;
    const float target = profile.At(best.along) - road.sinkM;
    // 0 gives the road height and 1 the old ground. With an 8 m road and a 6 m blend, a vertex 7 m
    // from the centre line gets SmoothStep(3 / 6) = 0.5, halfway between them.
    const float blend = road.blendM > 0.0f ? SmoothStep((best.distance - halfWidth) / road.blendM)
                                           : (best.distance <= halfWidth ? 0.0f : 1.0f);
    heights[i] = target + (heights[i] - target) * blend;
  }
}

void TerrainData::AddPad(const TerrainPad& pad) {
  pads.push_back(pad);
  if (heights.empty()) return;
  // Read before the loop changes the ground under the centre. pad.heightM is a world height, so
  // origin.y comes off to match the stored values.
  const float target = pad.heightM.value_or(HeightAt(pad.centerXZ.x, pad.centerXZ.y)) - origin.y;
  const float reach = pad.radiusM + pad.blendM;
  for (int z = 0; z < resolution; ++z) {
    for (int x = 0; x < resolution; ++x) {
      const glm::vec2 p(origin.x + static_cast<float>(x) * cellSizeM,
                        origin.z + static_cast<float>(z) * cellSizeM);
      const float distance = glm::length(p - pad.centerXZ);
      if (distance >= reach) continue;
      const float blend = pad.blendM > 0.0f ? SmoothStep((distance - pad.radiusM) / pad.blendM)
                                            : (distance <= pad.radiusM ? 0.0f : 1.0f);
      float& h = At(x, z);
      h = target + (h - target) * blend;
    }
  }
}

void TerrainData::AddWater(const WaterRect& water) { waters.push_back(water); }

TerrainData::GridCell TerrainData::CellAt(float x, float z) const {
  // Clamped to the grid, so that queries off the edge read the border.
  const float last = static_cast<float>(resolution - 1);
  // A NaN passes std::clamp unchanged and would become an index; callers refuse it first,
  // this keeps the lookup defined whatever it is given.
  const float rawX = std::isfinite(x) ? (x - origin.x) / cellSizeM : 0.0f;
  const float rawZ = std::isfinite(z) ? (z - origin.z) / cellSizeM : 0.0f;
  // The second finite check covers the division: a cell size of 0 gives NaN or infinity, which
  // becomes 0 here.
  const float gx = std::clamp(std::isfinite(rawX) ? rawX : 0.0f, 0.0f, last);
  const float gz = std::clamp(std::isfinite(rawZ) ? rawZ : 0.0f, 0.0f, last);
  // The cell stops one short of the last vertex so that callers can read ix + 1. On the far edge
  // of a 257-vertex grid, gx = 256 gives ix = 255 and fraction 1. This needs a resolution of at
  // least 2.
  const int ix = std::min(static_cast<int>(gx), resolution - 2);
  const int iz = std::min(static_cast<int>(gz), resolution - 2);
  return {ix, iz, gx - static_cast<float>(ix), gz - static_cast<float>(iz)};
}

float TerrainData::HeightAt(float x, float z) const {
  // An empty grid has no cell to look up, so this test must come before CellAt.
  if (heights.empty()) return origin.y;
  if (!std::isfinite(x) || !std::isfinite(z)) return std::numeric_limits<float>::quiet_NaN();
  const auto [ix, iz, fx, fz] = CellAt(x, z);
  const float h00 = VertexHeight(ix, iz);
  const float h10 = VertexHeight(ix + 1, iz);
  const float h01 = VertexHeight(ix, iz + 1);
  const float h11 = VertexHeight(ix + 1, iz + 1);
  const float near = h00 + (h10 - h00) * fx;
  const float far = h01 + (h11 - h01) * fx;
  return origin.y + near + (far - near) * fz;
}

float TerrainData::SurfaceHeightAt(float x, float z) const {
  if (heights.empty()) return origin.y;
  if (!std::isfinite(x) || !std::isfinite(z)) return std::numeric_limits<float>::quiet_NaN();
  const auto [ix, iz, fx, fz] = CellAt(x, z);
  const float h10 = VertexHeight(ix + 1, iz);
  const float h01 = VertexHeight(ix, iz + 1);
  // The diagonal is where fx + fz = 1. With corner heights 0, 0, 0 and h11 = 4, the cell's middle
  // lies at 0 on this surface, but HeightAt gives 1 there.
  if (fx + fz <= 1.0f) {
    const float h00 = VertexHeight(ix, iz);
    return origin.y + h00 + fx * (h10 - h00) + fz * (h01 - h00);
  }
  // On the far triangle, both offsets are measured back from corner h11.
  const float h11 = VertexHeight(ix + 1, iz + 1);
  return origin.y + h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

glm::vec3 TerrainData::NormalAt(float x, float z) const {
  if (heights.empty() || !std::isfinite(x) || !std::isfinite(z)) return {0.0f, 1.0f, 0.0f};
  const auto [ix, iz, fx, fz] = CellAt(x, z);
  const float h00 = VertexHeight(ix, iz);
  const float h10 = VertexHeight(ix + 1, iz);
  const float h01 = VertexHeight(ix, iz + 1);
  const float h11 = VertexHeight(ix + 1, iz + 1);
  // Slope along x, blended between the cell's two z edges; dz does the same along z. For a surface
  // y = h(x, z), the vector (-dx, 1, -dz) is perpendicular to it.
  const float dx = ((h10 - h00) * (1.0f - fz) + (h11 - h01) * fz) / cellSizeM;
  const float dz = ((h01 - h00) * (1.0f - fx) + (h11 - h10) * fx) / cellSizeM;
  return glm::normalize(glm::vec3(-dx, 1.0f, -dz));
}

float TerrainData::SlopeDegAt(float x, float z) const {
  // Rounding can push a unit vector's y slightly past 1, where acos returns NaN. A rise of 2 m
  // over a 2 m cell gives y of about 0.707, so 45 degrees.
  const float up = std::clamp(NormalAt(x, z).y, -1.0f, 1.0f);
  return std::acos(up) * 180.0f / std::numbers::pi_v<float>;
}

bool TerrainData::Contains(float x, float z) const {
  const float size = sizeM();
  // All four edges are inside, and a NaN coordinate fails the comparisons. A default-constructed
  // terrain has size -1, so it contains no point.
  return x >= origin.x && z >= origin.z && x <= origin.x + size && z <= origin.z + size;
}

std::optional<float> TerrainData::WaterHeightAt(float x, float z) const {
  std::optional<float> result;
  const float ground = HeightAt(x, z);
  for (const WaterRect& water : waters) {
    // Water level with the ground counts as dry; of overlapping planes above it, the highest wins.
    if (!water.Contains({x, z}) || water.heightM <= ground) continue;
    if (!result || water.heightM > *result) result = water.heightM;
  }
  return result;
}

float TerrainData::DistanceToRoad(float x, float z) const {
  float best = std::numeric_limits<float>::max();
  for (const TerrainRoad& road : roads) {
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for a road
    // without points.
    for (std::size_t i = 0; i + 1 < road.points.size(); ++i)
      best = std::min(best, Project({x, z}, road.points[i], road.points[i + 1], 0.0f).distance);
    if (road.points.size() == 1)
      best = std::min(best, glm::length(glm::vec2(x, z) - road.points[0]));
  }
  return best;
}

glm::vec3 TerrainData::VertexPosition(int x, int z) const {
  return origin + glm::vec3(static_cast<float>(x) * cellSizeM, VertexHeight(x, z),
                            static_cast<float>(z) * cellSizeM);
}

float TerrainData::minHeight() const {
  // Scans the whole grid on each call, so keep the result rather than asking in a loop.
  return heights.empty() ? origin.y : origin.y + *std::min_element(heights.begin(), heights.end());
}

float TerrainData::maxHeight() const {
  return heights.empty() ? origin.y : origin.y + *std::max_element(heights.begin(), heights.end());
}

}  // namespace trailhead::physics
