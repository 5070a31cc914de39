#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace trailhead::physics {

/// How a heightfield is generated. Sizes in metres; the same values give the same heights,
/// bit for bit, on every run of the same build.
struct TerrainSettings {
  std::uint32_t seed = 1;
  int resolution = 257;      // vertices per side (at least 2)
  float sizeM = 512.0f;      // edge length
  float amplitudeM = 24.0f;  // largest rise above or fall below the base height
  float baseHeightM = 0.0f;
  float featureSizeM = 180.0f;  // wavelength of the broadest octave
  int octaves = 5;
  float persistence = 0.5f;  // amplitude ratio of each octave to the one before
  float lacunarity = 2.0f;   // frequency ratio of each octave to the one before
  /// Where vertex (0, 0) lies on the ground plane (x, z); by default the field is centred.
  std::optional<glm::vec2> cornerXZ;
};

/// A flattened road along a polyline on the ground plane (x, z).
struct TerrainRoad {
  std::vector<glm::vec2> points;
  float widthM = 8.0f;       // flat part
  float blendM = 6.0f;       // each side, from the road's edge back to the natural ground
  float sinkM = 0.25f;       // how far the road lies below its smoothed ground line
  float smoothingM = 40.0f;  // length over which the ground line is averaged along the road
};

/// A flat round area (a start or parking pad).
struct TerrainPad {
  glm::vec2 centerXZ{0.0f};
  float radiusM = 10.0f;
  float blendM = 6.0f;
  std::optional<float> heightM;  // world height; by default the ground height at the centre
};

/// A water plane over a rectangle of the ground plane.
struct WaterRect {
  glm::vec2 minXZ{0.0f};
  glm::vec2 maxXZ{0.0f};
  float heightM = 0.0f;
  /// Whether the point of the ground plane lies under this water.
  bool Contains(const glm::vec2& xz) const {
    return xz.x >= minXZ.x && xz.x <= maxXZ.x && xz.y >= minXZ.y && xz.y <= maxXZ.y;
  }
};

/// A terrain as plain data that the physics (TerrainCollider) and the renderer's mesh
/// builder both read: a square grid of heights, `heights[z * resolution + x]`, vertex (x, z)
/// at `origin + (x * cellSizeM, height, z * cellSizeM)`; plus the roads, pads and water
/// that shaped or cover it. Coordinates are those of the terrain object's frame (the world,
/// for an object at the origin). Not thread-bound; build it on a worker if it is large.
class TerrainData {
 public:
  /// Seeded fractal value noise over the whole grid.
  static TerrainData Generate(const TerrainSettings& settings);
  /// A level grid at `heightM` (tests, flat arenas).
  static TerrainData Flat(int resolution, float sizeM, float heightM,
                          const glm::vec2& cornerXZ = glm::vec2(0.0f));

  /// Flattens a road ribbon into the heights and records it.
  void AddRoad(const TerrainRoad& road);
  /// Flattens a pad into the heights and records it.
  void AddPad(const TerrainPad& pad);
  /// Records a water plane; the heights are left as they are.
  void AddWater(const WaterRect& water);

  /// Bilinear height at a point of the ground plane; clamped to the edge outside the grid.
  /// A NaN or infinite coordinate has no height: the result is NaN (as for the two below).
  float HeightAt(float x, float z) const;
  /// Height of the triangulated surface the physics collides with: each cell is split along
  /// its diagonal from vertex (x+1, z) to (x, z+1). A mesh built the same way matches it.
  float SurfaceHeightAt(float x, float z) const;
  /// Unit surface normal there (from the bilinear surface's slope); straight up for a NaN or
  /// infinite coordinate.
  glm::vec3 NormalAt(float x, float z) const;
  /// Angle between the surface and the horizontal there, degrees.
  float SlopeDegAt(float x, float z) const;
  /// Whether the point of the ground plane lies over the grid.
  bool Contains(float x, float z) const;
  /// The highest water plane over that point that lies above the ground, if any.
  std::optional<float> WaterHeightAt(float x, float z) const;
  /// Distance on the ground plane to the nearest road's centre line; a large value if none.
  float DistanceToRoad(float x, float z) const;

  /// The height of grid vertex (x, z), 0..resolution−1 each.
  float VertexHeight(int x, int z) const {
    return heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(resolution) +
                   static_cast<std::size_t>(x)];
  }
  /// The grid cell under a point (clamped to the grid) and the point's place inside it, 0..1.
  struct GridCell {
    int ix;
    int iz;
    float fx;
    float fz;
  };
  GridCell CellAt(float x, float z) const;
  /// Where grid vertex (x, z) lies, terrain frame.
  glm::vec3 VertexPosition(int x, int z) const;
  /// Edge length of the square grid, metres.
  float sizeM() const { return cellSizeM * static_cast<float>(resolution - 1); }
  /// Lowest and highest vertex, world height.
  float minHeight() const;
  float maxHeight() const;

  int resolution = 0;
  float cellSizeM = 1.0f;
  glm::vec3 origin{0.0f};  // vertex (0, 0) at height 0
  std::vector<float> heights;
  std::vector<TerrainRoad> roads;
  std::vector<TerrainPad> pads;
  std::vector<WaterRect> waters;

 private:
  float& At(int x, int z) {
    return heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(resolution) +
                   static_cast<std::size_t>(x)];
  }
};

}  // namespace trailhead::physics
