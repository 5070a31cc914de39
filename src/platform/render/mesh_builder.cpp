/*
 * Builds flat-shaded meshes from sizes, profiles, height grids and point lists. The shapes other
 * than the heightfield hand triangles and quads to a FlatFaces, which gives each face its own
 * vertices and one normal, and end with Finish, which computes the bounds and moves the mesh out.
 * Cylinders, cones, spheres and capsules are profiles that Lathe revolves. Heightfield writes its
 * vertices directly and colours them through a callback, and Append merges a transformed copy of
 * one mesh into another.
 */
#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace trailhead::render {
namespace {

constexpr float Tau = 2.0f * std::numbers::pi_v<float>;

// Collects flat faces. Each face is wound so that its normal agrees with a hint of the
// outward direction, which keeps every builder's winding right by construction.
class FlatFaces {
 public:
  // Swapping b and c reverses the winding, and their UVs move along so that each corner keeps its
  // own. With a = (0,0,0), b = (1,0,0), c = (0,0,1) the cross product is (0,-1,0); an upward hint
  // swaps b and c and turns the normal to (0,1,0).
  void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& outward,
                const glm::vec4& color, std::array<glm::vec2, 3> uvs = {}) {
    glm::vec3 normal = glm::cross(b - a, c - a);
    if (glm::dot(normal, outward) < 0.0f) {
      std::swap(b, c);
      std::swap(uvs[1], uvs[2]);
      normal = -normal;
    }
    const float length = glm::length(normal);
    // A face without area has no direction to normalise, so it is dropped and adds no vertices.
    if (length <= 1e-12f) return;
    normal /= length;
    const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
    const std::array<glm::vec3, 3> corners{a, b, c};
    for (int i = 0; i < 3; ++i) mesh_.vertices.push_back({corners[i], normal, color, uvs[i]});
    mesh_.indices.insert(mesh_.indices.end(), {first, first + 1, first + 2});
  }

  // A planar quad given in order around its edge, with UVs at its corners.
  void Quad(const std::array<glm::vec3, 4>& corners, const std::array<glm::vec2, 4>& uvs,
            const glm::vec3& outward, const glm::vec4& color) {
    // Crossing the diagonals instead of two edges still gives a normal when two neighbouring
    // corners coincide.
    glm::vec3 normal = glm::cross(corners[2] - corners[0], corners[3] - corners[1]);
    const bool flip = glm::dot(normal, outward) < 0.0f;
    if (flip) normal = -normal;
    const float length = glm::length(normal);
    if (length <= 1e-12f) return;
    normal /= length;
    const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
    for (int i = 0; i < 4; ++i) mesh_.vertices.push_back({corners[i], normal, color, uvs[i]});
    // The vertices stay in the given order with their UVs, and only the indices reverse. Either
    // way the split runs from corner 0 to corner 2.
    if (flip) {
      mesh_.indices.insert(mesh_.indices.end(),
                           {first, first + 2, first + 1, first, first + 3, first + 2});
    } else {
      mesh_.indices.insert(mesh_.indices.end(),
                           {first, first + 1, first + 2, first, first + 2, first + 3});
    }
  }

  // Call it once, last: the bounds and version must be up to date before the move carries them out
  // with the mesh.
  Mesh Finish() {
    mesh_.MarkChanged();
    return std::move(mesh_);
  }

 private:
  Mesh mesh_;
};

constexpr std::array<glm::vec2, 4> QuadUvs{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

// Angle 0 lies on +X and a quarter turn on +Z.
glm::vec3 Around(float angle, float radius, float y) {
  return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// Revolves a profile of (radius, height) points, listed from bottom to top, about +Y.
Mesh Lathe(const std::vector<glm::vec2>& profile, int segments, const glm::vec4& color) {
  // Fewer than three sides would enclose no volume.
  segments = std::max(3, segments);
  FlatFaces faces;
  // Comparing i + 1 keeps an empty profile out of the loop, where size() - 1 would wrap round.
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    // The bottom-to-top order makes the edge normal point outward: a wall from (r, -h) to (r, h)
    // gives (2h, 0), away from the axis, and a base from (0, -h) to (r, -h) gives (0, -r),
    // downward.
    const glm::vec2 low = profile[i];
    const glm::vec2 high = profile[i + 1];
    // Outward normal of the profile edge in the (radius, height) plane.
    const glm::vec2 edgeNormal{high.y - low.y, -(high.x - low.x)};
    for (int s = 0; s < segments; ++s) {
      const float a0 = Tau * static_cast<float>(s) / static_cast<float>(segments);
      const float a1 = Tau * static_cast<float>(s + 1) / static_cast<float>(segments);
      const float mid = 0.5f * (a0 + a1);
      const glm::vec3 outward = glm::vec3(std::cos(mid), 0.0f, std::sin(mid)) * edgeNormal.x +
                                glm::vec3(0, 1, 0) * edgeNormal.y;
      const glm::vec3 p00 = Around(a0, low.x, low.y);
      const glm::vec3 p01 = Around(a1, low.x, low.y);
      const glm::vec3 p10 = Around(a0, high.x, high.y);
      const glm::vec3 p11 = Around(a1, high.x, high.y);
      // On the axis the two points of a ring coincide, so the band closes with a triangle. These
      // triangles keep zero UVs, while each quad spans the whole 0 to 1 square.
      if (low.x <= 0.0f) {
        faces.Triangle(p00, p10, p11, outward, color);
      } else if (high.x <= 0.0f) {
        faces.Triangle(p00, p01, p10, outward, color);
      } else {
        faces.Quad({p00, p01, p11, p10}, QuadUvs, outward, color);
      }
    }
  }
  return faces.Finish();
}

// A quarter arc listed from bottom to top, as Lathe expects. The top half runs from the equator up
// to the pole, the bottom half from the pole up to the equator: with 2 rings its angles are -90,
// -45 and 0 degrees. The count divides, so it must be at least 1.
std::vector<glm::vec2> HemisphereProfile(float radius, int rings, float centerY, bool top) {
  std::vector<glm::vec2> points;
  for (int i = 0; i <= rings; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rings);
    const float angle = (top ? t : t - 1.0f) * 0.5f * std::numbers::pi_v<float>;
    const float r = radius * std::cos(angle);
    points.push_back({i == (top ? rings : 0) ? 0.0f : r, centerY + radius * std::sin(angle)});
  }
  return points;
}

}  // namespace

Mesh MeshBuilder::Box(const glm::vec3& size, const glm::vec4& color) {
  const glm::vec3 half = size * 0.5f;
  // For each face, two in-plane axes whose cross product is the face's outward normal.
  const std::array<std::array<glm::vec3, 2>, 6> axes{{
      {glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)},
      {glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)},
      {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)},
      {glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)},
      {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)},
      {glm::vec3(0, 1, 0), glm::vec3(1, 0, 0)},
  }};
  FlatFaces faces;
  for (const auto& [u, v] : axes) {
    const glm::vec3 normal = glm::cross(u, v);
    // The products pick out the half size along each axis: for size (2, 4, 6) the +X face has its
    // centre at (1,0,0), du = (0,2,0) and dv = (0,0,3).
    const glm::vec3 center = normal * half;
    const glm::vec3 du = u * half;
    const glm::vec3 dv = v * half;
    faces.Quad({center - du - dv, center + du - dv, center + du + dv, center - du + dv}, QuadUvs,
               normal, color);
  }
  return faces.Finish();
}

// Each box corner becomes three points, one on each face that meets there. Points of one axis form
// the faces, points of two axes the edge strips, and all three the corner triangles. With a bevel
// of 0 the three coincide, and the strips and corners drop out in Triangle for want of area.
Mesh MeshBuilder::BevelBox(const glm::vec3& size, float bevel, const glm::vec2& topScale,
                           const glm::vec4& color) {
  // The floor keeps the division by h.y in the taper from meeting zero.
  const glm::vec3 h = glm::max(size * 0.5f, glm::vec3(1e-4f));
  // Staying under the smallest half size leaves each flat face some area: half sizes (1, 0.5, 2)
  // limit the bevel to 0.49.
  const float b = std::clamp(bevel, 0.0f, 0.98f * std::min({h.x, h.y, h.z}));
  // The point on face `axis` of the corner with signs `s`; the taper scales X and Z with height.
  const auto point = [&](int axis, const glm::vec3& s) {
    // Inset by the bevel on all three axes, then pushed back out on its own: with h = (1,1,1), b =
    // 0.2 and positive signs, axis 0 gives (1, 0.8, 0.8).
    glm::vec3 p = s * (h - glm::vec3(b));
    p[axis] = s[axis] * h[axis];
    // Runs from 0 at the bottom to 1 at the top, so the base keeps its size. At h.y = 1 and p.y =
    // 0.8 it is 0.9, and a topScale.x of 0.5 then scales X by 0.55.
    const float t = (p.y + h.y) / (2.0f * h.y);
    p.x *= 1.0f + (topScale.x - 1.0f) * t;
    p.z *= 1.0f + (topScale.y - 1.0f) * t;
    return p;
  };
  FlatFaces faces;
  // Convex around the origin: a face's own centre points outward. Quads are split in two so
  // that a tapered face that is not quite flat still shades cleanly.
  const auto quad = [&](const glm::vec3& a, const glm::vec3& c1, const glm::vec3& c2,
                        const glm::vec3& c3) {
    faces.Triangle(a, c1, c2, a + c1 + c2, color);
    faces.Triangle(a, c2, c3, a + c2 + c3, color);
  };
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    for (const float side : {-1.0f, 1.0f}) {
      // The face itself.
      std::array<glm::vec3, 4> corners;
      const float around[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int i = 0; i < 4; ++i) {
        glm::vec3 s(0.0f);
        s[axis] = side;
        s[u] = around[i][0];
        s[v] = around[i][1];
        corners[static_cast<std::size_t>(i)] = point(axis, s);
      }
      quad(corners[0], corners[1], corners[2], corners[3]);
    }
    // The four edges running along this axis, between the faces u and v.
    for (const float su : {-1.0f, 1.0f}) {
      for (const float sv : {-1.0f, 1.0f}) {
        // The ends differ only in their sign along the axis. The strip goes out on face u and back
        // on face v, which keeps its points in order around the rim.
        glm::vec3 low(0.0f);
        low[axis] = -1.0f;
        low[u] = su;
        low[v] = sv;
        glm::vec3 high = low;
        high[axis] = 1.0f;
        quad(point(u, low), point(u, high), point(v, high), point(v, low));
      }
    }
  }
  // The natural winding of these triangles changes with the number of negative signs; the outward
  // hint settles it.
  for (const float x : {-1.0f, 1.0f}) {
    for (const float y : {-1.0f, 1.0f}) {
      for (const float z : {-1.0f, 1.0f}) {
        const glm::vec3 s(x, y, z);
        const glm::vec3 a = point(0, s), c = point(1, s), d = point(2, s);
        faces.Triangle(a, c, d, a + c + d, color);
      }
    }
  }
  return faces.Finish();
}

// The profile starts and ends on the axis, so both caps come out as fans of triangles.
Mesh MeshBuilder::Cylinder(float radius, float height, int segments, const glm::vec4& color) {
  const float h = height * 0.5f;
  return Lathe({{0, -h}, {radius, -h}, {radius, h}, {0, h}}, segments, color);
}

Mesh MeshBuilder::Cone(float radius, float height, int segments, const glm::vec4& color) {
  const float h = height * 0.5f;
  return Lathe({{0, -h}, {radius, -h}, {0, h}}, segments, color);
}

Mesh MeshBuilder::Sphere(float radius, int segments, int rings, const glm::vec4& color) {
  // Two rings make a double cone of pole, equator and pole; a single one would have both its
  // points on the axis.
  rings = std::max(2, rings);
  std::vector<glm::vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    const float angle =
        std::numbers::pi_v<float> * (static_cast<float>(i) / static_cast<float>(rings) - 0.5f);
    // The cosine of a rounded quarter turn is not exactly 0, so the poles are set to it to lie on
    // the axis.
    const bool pole = i == 0 || i == rings;
    profile.push_back({pole ? 0.0f : radius * std::cos(angle), radius * std::sin(angle)});
  }
  return Lathe(profile, segments, color);
}

Mesh MeshBuilder::Capsule(float radius, float height, int segments, int rings,
                          const glm::vec4& color) {
  rings = std::max(1, rings);
  // The height includes both caps: height 2 and radius 0.5 give 0.5, with the poles at -1 and 1. A
  // height under twice the radius gives 0, and so a full sphere.
  const float middle = std::max(0.0f, height * 0.5f - radius);
  std::vector<glm::vec2> profile = HemisphereProfile(radius, rings, -middle, false);
  const std::vector<glm::vec2> top = HemisphereProfile(radius, rings, middle, true);
  // With no straight middle the two equators coincide; keep one of them.
  profile.insert(profile.end(), top.begin() + (middle > 0.0f ? 0 : 1), top.end());
  return Lathe(profile, segments, color);
}

// Lies centred in the XZ plane, facing up, with size.y as its extent along Z. The UVs run from 0
// to uvScale over the whole plane, not per cell. A size.x of 10 in 5 divisions gives cells 2 wide,
// starting at x = -5 and ending with the one at 3.
Mesh MeshBuilder::Plane(const glm::vec2& size, int divisionsX, int divisionsZ,
                        const glm::vec4& color, const glm::vec2& uvScale) {
  divisionsX = std::max(1, divisionsX);
  divisionsZ = std::max(1, divisionsZ);
  FlatFaces faces;
  const glm::vec2 step =
      size / glm::vec2(static_cast<float>(divisionsX), static_cast<float>(divisionsZ));
  const glm::vec2 uvStep =
      uvScale / glm::vec2(static_cast<float>(divisionsX), static_cast<float>(divisionsZ));
  for (int z = 0; z < divisionsZ; ++z) {
    for (int x = 0; x < divisionsX; ++x) {
      const float x0 = -size.x * 0.5f + step.x * static_cast<float>(x);
      const float z0 = -size.y * 0.5f + step.y * static_cast<float>(z);
      const glm::vec2 uv0 = uvStep * glm::vec2(static_cast<float>(x), static_cast<float>(z));
      faces.Quad({glm::vec3(x0, 0, z0), glm::vec3(x0 + step.x, 0, z0),
                  glm::vec3(x0 + step.x, 0, z0 + step.y), glm::vec3(x0, 0, z0 + step.y)},
                 {uv0, uv0 + glm::vec2(uvStep.x, 0), uv0 + uvStep, uv0 + glm::vec2(0, uvStep.y)},
                 {0, 1, 0}, color);
    }
  }
  return faces.Finish();
}

// Heights are read row by row, and the grid starts at the origin instead of being centred on it.
// Cells share no vertices, so 3 by 3 heights make 4 cells and 24 vertices. A grid under 2 by 2, or
// too few heights, gives an empty mesh. The cell size must not be zero, or the normals have no
// direction.
Mesh MeshBuilder::Heightfield(const std::vector<float>& heights, int columns, int rows,
                              float cellSize, const VertexColorFunction& color) {
  Mesh mesh;
  if (columns < 2 || rows < 2 || heights.size() < static_cast<std::size_t>(columns) * rows) {
    mesh.MarkChanged();
    return mesh;
  }
  const auto at = [&](int column, int row) {
    return glm::vec3(static_cast<float>(column) * cellSize,
                     heights[static_cast<std::size_t>(row) * columns + column],
                     static_cast<float>(row) * cellSize);
  };
  mesh.vertices.reserve(static_cast<std::size_t>(columns - 1) * (rows - 1) * 6);
  const auto triangle = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // Rows run along +Z and columns along +X, so (a, b, c) below wind upward.
    const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    // The callback gets the corner's position and the face's normal, and the UVs are the corner's
    // X and Z, so a texture runs on across cells.
    for (const glm::vec3& corner : {a, b, c}) {
      mesh.vertices.push_back({corner, normal, color(corner, normal), {corner.x, corner.z}});
    }
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
  };
  for (int row = 0; row + 1 < rows; ++row) {
    for (int column = 0; column + 1 < columns; ++column) {
      const glm::vec3 p00 = at(column, row);
      const glm::vec3 p10 = at(column + 1, row);
      const glm::vec3 p01 = at(column, row + 1);
      const glm::vec3 p11 = at(column + 1, row + 1);
      // Alternating diagonals avoid the combed look of a uniform split.
      if ((row + column) % 2 == 0) {
        // No hint corrects the winding here, so the order matters: on a flat unit cell the edges
        // (0,0,1) and (1,0,1) cross to (0,1,0), upward.
        triangle(p00, p01, p11);
        triangle(p00, p11, p10);
      } else {
        triangle(p00, p01, p10);
        triangle(p10, p01, p11);
      }
    }
  }
  mesh.MarkChanged();
  return mesh;
}

// Places a left and a right edge point at each centre point, then joins neighbouring pairs. The
// edges are offset horizontally, so the road never banks. Fewer than two points give an empty
// mesh.
Mesh MeshBuilder::RoadRibbon(const std::vector<glm::vec3>& points, float width,
                             const glm::vec4& color, float lift) {
  FlatFaces faces;
  if (points.size() < 2) return faces.Finish();
  // Height is left out, so a slope does not change the offset; points directly above each other
  // fall back to +Z instead of dividing by zero.
  const auto flatTangent = [&](std::size_t from, std::size_t to) {
    glm::vec3 d = points[to] - points[from];
    d.y = 0.0f;
    const float length = glm::length(d);
    return length > 1e-6f ? d / length : glm::vec3(0, 0, 1);
  };
  std::vector<glm::vec3> left(points.size());
  std::vector<glm::vec3> right(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // At either end of the road both directions come from the same segment, which cuts the end
    // square.
    const glm::vec3 in = flatTangent(i == 0 ? 0 : i - 1, i == 0 ? 1 : i);
    const glm::vec3 out =
        flatTangent(i + 1 < points.size() ? i : i - 1, i + 1 < points.size() ? i + 1 : i);
    glm::vec3 tangent = in + out;
    // Opposite directions, as in a U-turn, cancel out, and the outgoing one stands in.
    tangent = glm::length(tangent) > 1e-6f ? glm::normalize(tangent) : out;
    // Right of forward in the left-handed world, with the mitre widened at corners.
    const glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), tangent);
    // The dot product is the cosine of half the turn: a right-angle corner widens by 1 / 0.707,
    // about 1.41. The floor of 0.5 caps it at 2, so sharp turns do not grow long spikes.
    const float mitre = 1.0f / std::max(0.5f, glm::dot(tangent, out));
    const glm::vec3 center = points[i] + glm::vec3(0, lift, 0);
    left[i] = center - side * (0.5f * width * mitre);
    right[i] = center + side * (0.5f * width * mitre);
  }
  float along = 0.0f;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    // V advances in road widths, which keeps the texture's proportions: a segment 10 long on a
    // road 4 wide adds 2.5.
    const float length = glm::length(points[i + 1] - points[i]) / std::max(width, 1e-3f);
    const glm::vec2 l0{0, along};
    const glm::vec2 r0{1, along};
    const glm::vec2 l1{0, along + length};
    const glm::vec2 r1{1, along + length};
    // Two faces per segment, so that a road over a crest stays flat-shaded and unbroken.
    faces.Triangle(left[i], right[i], right[i + 1], {0, 1, 0}, color, {l0, r0, r1});
    faces.Triangle(left[i], right[i + 1], left[i + 1], {0, 1, 0}, color, {l0, r1, l1});
    along += length;
  }
  return faces.Finish();
}

// The part must be a different mesh from `into`, whose vertices grow while the part's are read,
// and the transform must be invertible for the normals.
void MeshBuilder::Append(Mesh& into, const Mesh& part, const glm::mat4& transform,
                         const glm::vec4& tint) {
  // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of (2,1,1)
  // takes (1,1,0) to (0.5,1,0) before normalising.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  // A mirroring transform turns faces inside out; swapping two corners turns them back.
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
  // Taken before the vertices are added, as it shifts the part's indices: with 10 already there,
  // triangle 0, 1, 2 becomes 10, 11, 12, or 10, 12, 11 when mirrored.
  const auto first = static_cast<std::uint32_t>(into.vertices.size());
  for (const Vertex& vertex : part.vertices) {
    Vertex moved = vertex;
    moved.position = glm::vec3(transform * glm::vec4(vertex.position, 1.0f));
    moved.normal = glm::normalize(normalMatrix * vertex.normal);
    moved.color = vertex.color * tint;
    into.vertices.push_back(moved);
  }
  for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    into.indices.push_back(first + part.indices[i]);
    into.indices.push_back(first + part.indices[i + (mirrored ? 2 : 1)]);
    into.indices.push_back(first + part.indices[i + (mirrored ? 1 : 2)]);
  }
  // The bounds grow by the new vertices alone if `into` was marked after its previous change;
  // otherwise they are computed afresh.
  into.MarkAppended(first);
}

}  // namespace trailhead::render
