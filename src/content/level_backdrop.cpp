/*
 * Generates the low-poly land outside a square terrain and, separately, a ring of clouds.
 * BackdropBuilder first picks a grid step that divides the border evenly, then lays a ring of
 * ground, hangs a skirt from the border and, outside mode 1, scatters spires, sorting the
 * triangles into meshes by their bearing from the centre. Height is the shared source: ground
 * vertices, tree feet and BackdropHeight read it, so they agree. Variation comes from hashing
 * integers, so equal inputs give equal results. The builder borrows the terrain by reference, so
 * the terrain must outlive it.
 */
#include "content/level_backdrop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/render/mesh_builder.h"
#include "platform/render/palette.h"

#include <glm/gtc/matrix_transform.hpp>

namespace trailhead::content {
namespace {

using render::Palette;
using render::Rgb;

// A backdrop cell is about this wide: coarse, since fog softens everything past the border.
constexpr float CellM = 26.0f;
// Over this distance from the seam, the border's own heights give way to the mode's shapes.
constexpr float BlendM = 170.0f;
// The skirt under the border, and how far below the border the seam sits so that the coarse
// seam never rises above the finer border between two of its vertices.
constexpr float SkirtM = 12.0f;
constexpr float SeamDropM = 0.4f;
// Pieces around the level, for culling.
constexpr int Sectors = 8;

// Mixes a lattice point and a salt into 32 bits. Negative coordinates wrap on the cast to
// unsigned, and the products overflow modulo 2^32, both well defined, so the result is the same on
// each run.
std::uint32_t Hash(int x, int z, std::uint32_t salt) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x27D4EB2Du ^
                    static_cast<std::uint32_t>(z) * 0x165667B1u ^ salt * 0x9E3779B9u;
  // The low bits of a product depend on the low bits of its factors alone. These shifts feed the
  // high bits back down, which matters because Unit reads just the lowest 16.
  h ^= h >> 15;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

// Both ends are reachable: the remainder runs from 0 to 65535, so the result can be exactly 1.
// Callers that turn it into a count or an index have to allow for that.
float Unit(std::uint32_t h) { return static_cast<float>(h % 65536u) / 65535.0f; }

// Smooth value noise, 0 to 1, features one unit across.
float Noise(glm::vec2 p, std::uint32_t salt) {
  // Floor, not truncation, so that the fraction stays within 0 to 1 left of zero: -0.25 floors to
  // -1 and leaves 0.75.
  const glm::vec2 base = glm::floor(p);
  const int ix = static_cast<int>(base.x);
  const int iz = static_cast<int>(base.y);
  // Smoothstep is level at both ends, so the slope matches across cell borders and the lattice
  // shows no creases.
  const float fx = glm::smoothstep(0.0f, 1.0f, p.x - base.x);
  const float fz = glm::smoothstep(0.0f, 1.0f, p.y - base.y);
  // Adjacent cells hash the same integers for the corners they share, which makes the noise
  // continuous from one cell to the next.
  const auto at = [&](int dx, int dz) { return Unit(Hash(ix + dx, iz + dz, salt)); };
  return glm::mix(glm::mix(at(0, 0), at(1, 0), fx), glm::mix(at(0, 1), at(1, 1), fx), fz);
}

// Three octaves of noise. The weights add up to 1, so the sum stays within 0 to 1 as Ridged
// expects; a salt of its own gives each octave a different lattice.
float Fbm(glm::vec2 p, std::uint32_t salt) {
  return 0.55f * Noise(p, salt) + 0.3f * Noise(p * 2.1f, salt + 1) +
         0.15f * Noise(p * 4.3f, salt + 2);
}

// 1 along the crests, 0 in the valleys.
float Ridged(glm::vec2 p, std::uint32_t salt) {
  // Folds the noise about its middle: 0.5 becomes 1, both 0 and 1 become 0, and 0.7 becomes 0.6.
  return 1.0f - std::abs(2.0f * Fbm(p, salt) - 1.0f);
}

// Height the mesas add, in metres: nothing while the noise is below 0.60, a level 62 from 0.64 to
// 0.70, and 84 from 0.72 up. The narrow gaps between those thresholds make the steep sides.
float DesertMesa(glm::vec2 p) {
  // Flat tops on steep sides: a threshold of broad noise, stepped once for a ledge.
  const float n = Noise(p / 230.0f + glm::vec2(7.3f, 1.9f), 77);
  // Widening either threshold pair turns its cliff into a slope, which GroundColor may then no
  // longer paint as rock by steepness.
  return 62.0f * glm::smoothstep(0.60f, 0.64f, n) + 22.0f * glm::smoothstep(0.70f, 0.72f, n);
}

// Rolling dunes, 0 to 22 m: a sine wave across the land gives up to 16 and finer noise up to 6.
float DesertDunes(glm::vec2 p) {
  // Shifts the phase of the sine by up to 3.5 radians from place to place, so that the crests bend
  // instead of running as straight parallel lines.
  const float warp = 3.5f * Noise(p / 210.0f, 31);
  return 16.0f * (0.5f + 0.5f * std::sin(p.x / 62.0f + p.y / 97.0f + warp)) +
         6.0f * Noise(p / 45.0f, 32);
}

// The mode's own land, in metres above the terrain's base.
float Shape(int mode, glm::vec2 p, float fromSeam) {
  // The last term of each branch lifts the land with distance from the seam. In the desert, 390 m
  // out, it gives 10 * smoothstep(0.75), about 8.4 m.
  switch (mode) {
    case 1:
      return 4.0f + DesertDunes(p) + DesertMesa(p) +
             10.0f * glm::smoothstep(120.0f, 480.0f, fromSeam);
    case 2: {
      // The power keeps the peaks narrow and the valleys broad: a ridge value of 1 adds 190 m,
      // while 0.5 adds just 36.
      const float r = Ridged(p / 240.0f, 51);
      return 25.0f + 190.0f * std::pow(r, 2.4f) + 18.0f * Noise(p / 55.0f, 52) +
             60.0f * glm::smoothstep(80.0f, 420.0f, fromSeam);
    }
    default: {
      // A gentler power than the snow's, for rounder ridges: a value of 0.5 still adds 28 of the
      // 85 m. Modes other than 1 and 2 land here.
      const float r = Ridged(p / 300.0f, 11);
      return 14.0f + 85.0f * std::pow(r, 1.6f) + 9.0f * Noise(p / 38.0f, 12) +
             35.0f * glm::smoothstep(120.0f, 480.0f, fromSeam);
    }
  }
}

// Ground distance in metres to the nearest point of the square, 0 inside it or on its border. Off
// a corner it is the diagonal: 30 m past one side and 40 m past the other gives 50.
float OutsideDistance(const physics::TerrainData& terrain, glm::vec2 p) {
  const glm::vec2 low(terrain.origin.x, terrain.origin.z);
  const glm::vec2 high = low + glm::vec2(terrain.sizeM());
  return glm::length(p - glm::clamp(p, low, high));
}

// One sector's triangles. Ground, skirt and trees append to the same mesh, so it mixes the three.
struct Piece {
  render::Mesh mesh;
};

// Lays the backdrop on a grid counted in backdrop cells from the terrain's low corner. Height
// works as soon as the constructor is done; Build moves the meshes out, so it is meant to run once
// per builder.
class BackdropBuilder {
 public:
  BackdropBuilder(const physics::TerrainData& terrain, int mode)
      : terrain_(terrain), mode_(mode), pieces_(Sectors) {
    low_ = glm::vec2(terrain.origin.x, terrain.origin.z);
    size_ = terrain.sizeM();
    centre_ = low_ + glm::vec2(0.5f * size_);
    // A whole number of terrain cells per backdrop cell, dividing the border evenly, so that
    // the seam's vertices are border vertices.
    const int cells = std::max(terrain.resolution - 1, 1);
    // Tries each divisor of the cell count and keeps the one whose width comes nearest to CellM.
    // With 128 cells of 2 m, 8 gives 16 m and 16 gives 32 m, so 16 wins and the square is 8
    // backdrop cells wide. On a tie the smaller stays. 1 divides any count, so there is a result
    // even for a prime one.
    int best = 1;
    for (int k = 1; k <= cells; ++k) {
      if (cells % k != 0) continue;
      if (std::abs(static_cast<float>(k) * terrain.cellSizeM - CellM) <
          std::abs(static_cast<float>(best) * terrain.cellSizeM - CellM))
        best = k;
    }
    step_ = best;
    cellM_ = static_cast<float>(best) * terrain.cellSizeM;
    inner_ = cells / best;
    // Rounded up, so that the ring reaches at least BackdropReachM: 32 m cells need 13 of them,
    // 416 m.
    ring_ = static_cast<int>(std::ceil(BackdropReachM / cellM_));
  }

  std::vector<render::Mesh> Build() {
    Ground();
    Skirt();
    if (mode_ != 1) Trees();
    std::vector<render::Mesh> meshes;
    for (Piece& piece : pieces_) {
      // A sector that received no triangles is left out, so the result can hold fewer meshes than
      // there are sectors.
      if (piece.mesh.vertices.empty()) continue;
      piece.mesh.MarkChanged();
      meshes.push_back(std::move(piece.mesh));
    }
    return meshes;
  }

  // Blends from the seam's height into the mode's own land. The weight is 0 at the border, half at
  // 85 m and 1 from BlendM on, so the border's shape fades out with no step.
  float Height(glm::vec2 p) const {
    const float d = OutsideDistance(terrain_, p);
    const glm::vec2 onBorder = glm::clamp(p, low_, low_ + glm::vec2(size_));
    const float border = terrain_.HeightAt(onBorder.x, onBorder.y);
    if (d <= 0.0f) return SeamHeight(onBorder, border);
    const float own = terrain_.origin.y + Shape(mode_, p, d);
    return glm::mix(SeamHeight(onBorder, border), own, glm::smoothstep(0.0f, BlendM, d));
  }

 private:
  // The lowest border height within one backdrop cell of the point, a little lower still.
  float SeamHeight(glm::vec2 onBorder, float border) const {
    // Samples lie half a terrain cell apart and reach one backdrop cell to either side: a step of
    // 16 takes 65 of them over 32 m each way. Taking the lowest keeps a dip between two coarse
    // vertices from being bridged at the height of its rims.
    float lowest = border;
    const int samples = step_ * 2;
    // The two sides of constant z run along x, the other two along z. The tolerance absorbs
    // rounding in the clamped coordinates.
    const bool alongX =
        std::abs(onBorder.y - low_.y) < 1e-3f || std::abs(onBorder.y - (low_.y + size_)) < 1e-3f;
    for (int i = -samples; i <= samples; ++i) {
      const float offset = static_cast<float>(i) * terrain_.cellSizeM * 0.5f;
      glm::vec2 q = onBorder + (alongX ? glm::vec2(offset, 0.0f) : glm::vec2(0.0f, offset));
      // Samples that would run past the end of the side repeat its end point instead of reading
      // outside the terrain.
      q = glm::clamp(q, low_, low_ + glm::vec2(size_));
      lowest = std::min(lowest, terrain_.HeightAt(q.x, q.y));
    }
    return lowest - SeamDropM;
  }

  // Grid coordinates 0 and inner_ fall on the border, and negative ones lie outside it.
  // Neighbouring triangles ask for the same corner and get the same position, so no cracks open
  // between them.
  glm::vec3 Vertex(int gx, int gz) const {
    const glm::vec2 p = low_ + glm::vec2(static_cast<float>(gx), static_cast<float>(gz)) * cellM_;
    return {p.x, Height(p), p.y};
  }

  // Chooses the mesh by bearing from the centre, in eight equal slices. Due +x has an angle of 0,
  // plus pi makes half a turn, so it is sector 4. An angle of exactly two pi would give 8, hence
  // the clamp.
  Piece& PieceAt(glm::vec2 p) {
    const glm::vec2 d = p - centre_;
    const float angle = std::atan2(d.y, d.x) + std::numbers::pi_v<float>;
    const int sector =
        static_cast<int>(angle / (2.0f * std::numbers::pi_v<float>)*static_cast<float>(Sectors));
    return pieces_[static_cast<std::size_t>(std::clamp(sector, 0, Sectors - 1))];
  }

  // Colour of a ground facet from its place, its height and its steepness; normal.y is 1 on level
  // ground and falls as the slope grows, so the normal must point up.
  glm::vec4 GroundColor(const glm::vec3& centre, const glm::vec3& normal) const {
    const glm::vec2 p(centre.x, centre.z);
    const float d = OutsideDistance(terrain_, p);
    const float patch = Noise(p / 60.0f, 91);
    // 0 up to 10 m from the border and 1 from 90 m, which keeps the first strip close to the plain
    // ground colour.
    const float near = glm::smoothstep(10.0f, 90.0f, d);
    switch (mode_) {
      case 1: {
        glm::vec4 sand = glm::mix(Rgb(Palette::Sand), Rgb(Palette::SandDark), patch);
        // Rock shows where either cause is strong. The reversed edges make the first fall with
        // normal.y: none above 0.85 (about 32 degrees), full below 0.7 (about 46). The second
        // paints high ground, so that the flat mesa tops are rock as well.
        const float rock =
            std::max(glm::smoothstep(0.85f, 0.7f, normal.y),
                     glm::smoothstep(30.0f, 40.0f, centre.y - terrain_.origin.y) * near);
        return glm::mix(sand, Rgb(Palette::DesertRock), rock);
      }
      case 2: {
        const glm::vec4 snow = glm::mix(Rgb(Palette::Snow), Rgb(Palette::SnowShade), patch);
        // Bare rock starts at a slope of about 37 degrees and is full at about 52.
        return glm::mix(snow, Rgb(Palette::IceRock), glm::smoothstep(0.8f, 0.62f, normal.y));
      }
      default: {
        const glm::vec4 grass =
            glm::mix(Rgb(Palette::JungleGround), Rgb(Palette::JungleGroundLight), patch);
        // The canopy closes in a little way out: a forest seen from above.
        const glm::vec4 canopy = glm::mix(Rgb(Palette::JungleFoliage), Rgb(Palette::JungleGround),
                                          0.35f * Noise(p / 25.0f, 92));
        return glm::mix(grass, canopy, near);
      }
    }
  }

  // Adds three vertices of its own, sharing none, so that the facet keeps one normal and looks
  // flat. The order of the corners sets the side it faces. Corners on one line would make the
  // normal's length zero and the normalize invalid.
  void Triangle(render::Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                const glm::vec4& color) {
    const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const glm::vec3& corner : {a, b, c})
      mesh.vertices.push_back({corner, normal, color, {corner.x, corner.z}});
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
  }

  // Colour and sector both come from the triangle's centre, so it has one shade and lands whole in
  // one mesh. `salt` tells the two halves of a cell apart in the jitter.
  void GroundTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int salt) {
    const glm::vec3 centre = (a + b + c) / 3.0f;
    const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    // The same faint facet jitter as the playable ground.
    const float jitter =
        0.95f + 0.07f * Unit(Hash(static_cast<int>(centre.x), static_cast<int>(centre.z),
                                  static_cast<std::uint32_t>(salt)));
    glm::vec4 color = GroundColor(centre, normal);
    // Jitter scales the colour alone, by 0.95 to 1.02; alpha is set back to 1.
    color = glm::vec4(glm::vec3(color) * jitter, 1.0f);
    Triangle(PieceAt({centre.x, centre.z}).mesh, a, b, c, color);
  }

  void Ground() {
    for (int gz = -ring_; gz < inner_ + ring_; ++gz) {
      for (int gx = -ring_; gx < inner_ + ring_; ++gx) {
        // Leaves out the playable square. With inner_ at 8 and ring_ at 13 that is 34 * 34 - 64 =
        // 1092 cells, two triangles each.
        if (gx >= 0 && gx < inner_ && gz >= 0 && gz < inner_) continue;
        const glm::vec3 p00 = Vertex(gx, gz);
        const glm::vec3 p10 = Vertex(gx + 1, gz);
        const glm::vec3 p01 = Vertex(gx, gz + 1);
        const glm::vec3 p11 = Vertex(gx + 1, gz + 1);
        // Both halves share the diagonal from p10 to p01, and their corner order makes the normals
        // point up, as GroundColor needs.
        GroundTriangle(p00, p01, p10, 0);
        GroundTriangle(p10, p01, p11, 1);
      }
    }
  }

  // Down from every border vertex to below the seam, facing out: from inside the square the
  // border hides it.
  void Skirt() {
    // The skirt follows the terrain's own fine cells, not the backdrop's, so its top edge matches
    // the border exactly.
    const int cells = terrain_.resolution - 1;
    const glm::vec4 color = mode_ == 2   ? Rgb(Palette::IceRock)
                            : mode_ == 1 ? Rgb(Palette::SandDark)
                                         : Rgb(Palette::JungleFoliage);
    const auto edge = [&](glm::ivec2 from, glm::ivec2 direction) {
      for (int i = 0; i < cells; ++i) {
        const glm::ivec2 a = from + direction * i;
        const glm::ivec2 b = a + direction;
        const glm::vec3 ta = terrain_.VertexPosition(a.x, a.y);
        const glm::vec3 tb = terrain_.VertexPosition(b.x, b.y);
        const glm::vec3 ba = ta - glm::vec3(0.0f, SkirtM, 0.0f);
        const glm::vec3 bb = tb - glm::vec3(0.0f, SkirtM, 0.0f);
        render::Mesh& mesh = PieceAt({0.5f * (ta.x + tb.x), 0.5f * (ta.z + tb.z)}).mesh;
        // Horizontal direction from the centre to the middle of this segment, against which the
        // winding is tested. It lets one lambda serve four sides, though two of them are walked
        // the other way round as seen from outside.
        const glm::vec3 outward = glm::vec3(0.5f * (ta.x + tb.x), 0.0f, 0.5f * (ta.z + tb.z)) -
                                  glm::vec3(centre_.x, 0.0f, centre_.y);
        if (glm::dot(glm::cross(tb - ta, bb - ta), outward) > 0.0f) {
          Triangle(mesh, ta, tb, bb, color);
          Triangle(mesh, ta, bb, ba, color);
        } else {
          Triangle(mesh, ta, bb, tb, color);
          Triangle(mesh, ta, ba, bb, color);
        }
      }
    };
    // The sides z = 0, z = cells, x = 0 and x = cells. Each walk ends at vertex `cells`, the last
    // one of its row.
    edge({0, 0}, {1, 0});
    edge({0, cells}, {1, 0});
    edge({0, 0}, {0, 1});
    edge({cells, 0}, {0, 1});
  }

  // Four-sided spires: a canopy of broadleaf crowns in the Jungle, pines in the Snow.
  void Trees() {
    // A target, not a promise: steep spots are rejected, and after six tries per tree the loop
    // ends with however many it has.
    const int count = mode_ == 2 ? 110 : 200;
    const float reach = mode_ == 2 ? 220.0f : 300.0f;
    // The snow's pale fog greys a dark, dull green; a deeper, more saturated one keeps its hue
    // at the far rows.
    const glm::vec4 dark = mode_ == 2 ? Rgb(0x11603A) : Rgb(Palette::JungleFoliage);
    const glm::vec4 light = mode_ == 2 ? Rgb(0x1E7F47) : Rgb(Palette::JungleGround);
    std::uint32_t salt = 1000;
    for (int placed = 0, tries = 0; placed < count && tries < count * 6; ++tries) {
      // The salt moves on with each try, rejected ones included, and the second hash argument (1
      // to 5) separates the draws made for one tree.
      ++salt;
      const float side = Unit(Hash(tries, 1, salt));
      // The power crowds the trees towards the border: a draw of 0.5 lands about 126 m out in the
      // jungle, not 162.
      const float out = 12.0f + reach * std::pow(Unit(Hash(tries, 2, salt)), 1.4f);
      // A point on a square ring `out` metres beyond the border.
      const float perimeter = 4.0f * (size_ + 2.0f * out);
      // Walks round the ring, each failed test below taking one edge off. With size_ 256 and `out`
      // 22 an edge is 300; a draw of 0.6 gives 720, less two edges 120, so the point lies on the
      // third side. The subtractions sit inside the conditions, so the branches cannot be
      // reordered.
      float along = side * perimeter;
      const float edge = size_ + 2.0f * out;
      glm::vec2 p;
      if (along < edge) {
        p = low_ + glm::vec2(-out + along, -out);
      } else if ((along -= edge) < edge) {
        p = low_ + glm::vec2(size_ + out, -out + along);
      } else if ((along -= edge) < edge) {
        p = low_ + glm::vec2(size_ + out - along, size_ + out);
      } else {
        along -= edge;
        p = low_ + glm::vec2(-out, size_ + out - along);
      }
      const float h = Height(p);
      // Height change over 4 m along x plus that along z. 3 m and 1 m pass; 3 m and 2.5 m are too
      // steep.
      const float slope = std::abs(Height(p + glm::vec2(4.0f, 0.0f)) - h) +
                          std::abs(Height(p + glm::vec2(0.0f, 4.0f)) - h);
      if (slope > 5.0f) continue;
      ++placed;
      const float scale = 0.7f + 0.6f * Unit(Hash(tries, 3, salt));
      const float height = (mode_ == 2 ? 15.0f : 12.0f) * scale;
      const float radius = (mode_ == 2 ? 3.6f : 5.5f) * scale;
      // Up to a quarter turn, which covers every orientation of a four-sided shape.
      const float turn = Unit(Hash(tries, 4, salt)) * 1.57f;
      const glm::vec4 color = glm::mix(dark, light, 0.5f * Unit(Hash(tries, 5, salt)));
      Spire(PieceAt(p).mesh, {p.x, h - 1.0f, p.y}, radius, height, turn, color);
    }
  }

  // Four sides meeting at the apex, starting from a ring a quarter of the height above `foot`; no
  // underside is built.
  void Spire(render::Mesh& mesh, const glm::vec3& foot, float radius, float height, float turn,
             const glm::vec4& color) {
    const glm::vec3 apex = foot + glm::vec3(0.0f, height, 0.0f);
    const glm::vec3 crown = foot + glm::vec3(0.0f, height * 0.25f, 0.0f);
    std::array<glm::vec3, 4> base;
    for (int i = 0; i < 4; ++i) {
      const float a = turn + static_cast<float>(i) * 0.5f * std::numbers::pi_v<float>;
      base[static_cast<std::size_t>(i)] =
          crown + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * radius;
    }
    for (std::size_t i = 0; i < 4; ++i) {
      const glm::vec3 a = base[i];
      const glm::vec3 b = base[(i + 1) % 4];
      // Outward, whichever way round the corners came.
      const glm::vec3 outward = (a + b) * 0.5f - crown;
      const bool keep = glm::dot(glm::cross(b - a, apex - a), outward) > 0.0f;
      // Alternate sides are darkened by 15 percent, so that neighbouring faces stay distinct
      // whatever the light.
      const float shade = 0.85f + 0.15f * static_cast<float>(i % 2);
      const glm::vec4 c(glm::vec3(color) * shade, 1.0f);
      if (keep)
        Triangle(mesh, a, b, apex, c);
      else
        Triangle(mesh, a, apex, b, c);
    }
  }

  // Borrowed from the caller, not copied.
  const physics::TerrainData& terrain_;
  // 1 is the desert and 2 the snow; other values take the jungle's branches.
  int mode_;
  std::vector<Piece> pieces_;
  // The square's lowest x and z; the y of these 2D vectors holds the world's z.
  glm::vec2 low_{0.0f};
  glm::vec2 centre_{0.0f};
  float size_ = 0.0f;
  // Terrain cells per backdrop cell.
  int step_ = 1;
  float cellM_ = CellM;
  // Backdrop cells along one side of the square.
  int inner_ = 1;
  // Backdrop cells laid beyond each side.
  int ring_ = 1;
};

}  // namespace

// Returns no meshes for a terrain without heights or with fewer than two vertices a side: the
// builder needs at least one cell and a border to sample.
std::vector<render::Mesh> LevelBackdrop(const physics::TerrainData& terrain, int mode) {
  if (terrain.resolution < 2 || terrain.heights.empty()) return {};
  return BackdropBuilder(terrain, mode).Build();
}

render::Mesh LevelClouds(int mode, std::uint32_t seed) {
  const int count = mode == 1 ? 5 : mode == 2 ? 10 : 12;
  const glm::vec4 white = mode == 1   ? glm::vec4(1.0f, 0.97f, 0.9f, 1.0f)
                          : mode == 2 ? glm::vec4(0.96f, 0.97f, 1.0f, 1.0f)
                                      : glm::vec4(0.95f, 0.97f, 0.97f, 1.0f);
  const render::Mesh puff = render::MeshBuilder::Sphere(1.0f, 6, 3, white);
  render::Mesh mesh;
  for (int i = 0; i < count; ++i) {
    const auto r = [&](int k) { return Unit(Hash(i, k, seed)); };
    // Each bank has its own slice of the circle and strays over at most 0.6 of it. With 12 banks
    // the slices are 30 degrees, so neighbours start at least 12 degrees apart.
    const float angle = (static_cast<float>(i) + 0.6f * r(1)) / static_cast<float>(count) * 2.0f *
                        std::numbers::pi_v<float>;
    const float distance = 280.0f + 180.0f * r(2);
    const glm::vec3 centre(std::cos(angle) * distance, 110.0f + 80.0f * r(3),
                           std::sin(angle) * distance);
    const float size = 26.0f + 22.0f * r(4);
    // Banks lie across the line of sight, so that they show their length.
    const float across = angle + 0.5f * std::numbers::pi_v<float>;
    const glm::vec3 along(std::cos(across), 0.0f, std::sin(across));
    // 3 or 4 puffs, and 5 in the rare case that the draw is exactly 1.
    const int puffs = 3 + static_cast<int>(r(5) * 2.0f);
    for (int k = 0; k < puffs; ++k) {
      // Centres the row on the bank: three puffs sit at -0.8, 0 and 0.8 times its size.
      const float offset = (static_cast<float>(k) - 0.5f * static_cast<float>(puffs - 1)) * 0.8f;
      // The middle puff is the largest, the others 0.7 to 0.9 of it. Draws from 10 up stay clear
      // of those used for the bank itself.
      const float scale = size * (k == puffs / 2 ? 1.0f : 0.7f + 0.2f * r(10 + k));
      glm::mat4 at = glm::translate(
          glm::mat4(1.0f), centre + along * (offset * size) + glm::vec3(0.0f, scale * 0.12f, 0.0f));
      // Applied after the scale below, so the puff is flattened along its own axes first and its
      // long x axis is then turned onto `along`.
      at = glm::rotate(at, -across, {0.0f, 1.0f, 0.0f});
      at = glm::scale(at, {scale, scale * 0.42f, scale * 0.75f});
      render::MeshBuilder::Append(mesh, puff, at);
    }
  }
  // Unlit, with the light baked in: bright crowns, soft grey bellies, never the dark underside
  // that the scene's light would give a cloud seen from below.
  for (render::Vertex& vertex : mesh.vertices)
    vertex.color = glm::vec4(glm::vec3(white) * (0.84f + 0.16f * vertex.normal.y), 1.0f);
  // Comes after the recolouring, the last change to the vertices.
  mesh.MarkChanged();
  return mesh;
}

// Sets up a whole builder per call, divisor search included, so many points cost more here than on
// one builder. Without heights it falls back to the terrain's base.
float BackdropHeight(const physics::TerrainData& terrain, int mode, float x, float z) {
  if (terrain.resolution < 2 || terrain.heights.empty()) return terrain.origin.y;
  return BackdropBuilder(terrain, mode).Height({x, z});
}

}  // namespace trailhead::content
