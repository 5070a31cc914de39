#include "platform/render/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace trailhead::render {
namespace {

// Every face: unit normal, wound so that cross(b - a, c - a) agrees with it, and (for closed
// shapes centred on the origin) pointing away from the centre. A wrong winding shows as a
// face culled from outside, an inverted one as a face lit from inside.
void ExpectFlatOutwardFaces(const Mesh& mesh, bool closedAroundOrigin, const std::string& name) {
  ASSERT_EQ(mesh.indices.size() % 3, 0u) << name;
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const Vertex& a = mesh.vertices[mesh.indices[i]];
    const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
    const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
    const glm::vec3 winding = glm::cross(b.position - a.position, c.position - a.position);
    for (const Vertex* v : {&a, &b, &c}) {
      ASSERT_NEAR(glm::length(v->normal), 1.0f, 1e-4f) << name << " face " << i / 3;
      ASSERT_GT(glm::dot(winding, v->normal), 0.0f) << name << " face " << i / 3;
      // Flat shading: the three corners of a face share its normal.
      ASSERT_LT(glm::length(v->normal - a.normal), 1e-5f) << name << " face " << i / 3;
    }
    if (closedAroundOrigin) {
      const glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
      ASSERT_GT(glm::dot(centroid, a.normal), 0.0f) << name << " face " << i / 3 << " points in";
    }
  }
}

TEST(MeshBuilder, PrimitivesHaveExpectedCountsAndOutwardFlatFaces) {
  struct Case {
    std::string name;
    std::function<Mesh()> build;
    int triangles;
    int vertices;
    glm::vec3 extents;  // half sizes of the bounds
  };
  const Case cases[] = {
      {"box",
       [] {
         return MeshBuilder::Box({2.0f, 4.0f, 6.0f});
       },
       12,
       24,
       {1.0f, 2.0f, 3.0f}},
      // 8 side quads and 8 triangles per cap.
      {"cylinder",
       [] { return MeshBuilder::Cylinder(1.0f, 2.0f, 8); },
       32,
       8 * 4 + 16 * 3,
       {1.0f, 1.0f, 1.0f}},
      {"cone", [] { return MeshBuilder::Cone(1.0f, 3.0f, 6); }, 12, 12 * 3, {1.0f, 1.5f, 1.0f}},
      // 2 polar rings of triangles and 2 rings of quads.
      {"sphere",
       [] { return MeshBuilder::Sphere(1.0f, 6, 4); },
       6 * 2 + 6 * 2 * 2,
       12 * 3 + 12 * 4,
       {1.0f, 1.0f, 1.0f}},
      {"capsule",
       [] { return MeshBuilder::Capsule(0.5f, 3.0f, 6, 2); },
       6 * 2 + 6 * 3 * 2,
       12 * 3 + 18 * 4,
       {0.5f, 1.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    const Mesh mesh = c.build();
    EXPECT_EQ(mesh.triangleCount(), c.triangles) << c.name;
    EXPECT_EQ(static_cast<int>(mesh.vertices.size()), c.vertices) << c.name;
    EXPECT_NEAR(glm::length(mesh.bounds().center), 0.0f, 1e-4f) << c.name;
    // A revolved profile only reaches its radius at the segments' corners.
    EXPECT_LE(glm::length(mesh.bounds().extents - c.extents), 0.15f) << c.name;
    EXPECT_GT(mesh.version(), 0u) << c.name;
    ExpectFlatOutwardFaces(mesh, true, c.name);
  }
}

TEST(MeshBuilder, PlaneFacesUpAndTilesItsUvs) {
  const Mesh plane = MeshBuilder::Plane({10.0f, 4.0f}, 5, 2, glm::vec4(1.0f), {3.0f, 2.0f});
  EXPECT_EQ(plane.triangleCount(), 5 * 2 * 2);
  ExpectFlatOutwardFaces(plane, false, "plane");
  float maxU = 0.0f;
  for (const Vertex& v : plane.vertices) {
    EXPECT_FLOAT_EQ(v.normal.y, 1.0f);
    maxU = std::max(maxU, v.uv.x);
  }
  EXPECT_FLOAT_EQ(maxU, 3.0f);
  EXPECT_NEAR(plane.bounds().extents.x, 5.0f, 1e-5f);
  EXPECT_NEAR(plane.bounds().extents.z, 2.0f, 1e-5f);
}

TEST(MeshBuilder, HeightfieldCoversTheGridWithUpwardFacesAndColours) {
  constexpr int Columns = 5;
  constexpr int Rows = 4;
  std::vector<float> heights(Columns * Rows);
  for (int i = 0; i < Columns * Rows; ++i) heights[i] = std::sin(static_cast<float>(i)) * 2.0f;
  const Mesh mesh = MeshBuilder::Heightfield(
      heights, Columns, Rows, 2.5f,
      [](const glm::vec3& p, const glm::vec3&) { return glm::vec4(p.y, 0.0f, 0.0f, 1.0f); });
  EXPECT_EQ(mesh.triangleCount(), (Columns - 1) * (Rows - 1) * 2);
  EXPECT_EQ(mesh.vertices.size(), static_cast<std::size_t>(mesh.triangleCount()) * 3);
  ExpectFlatOutwardFaces(mesh, false, "heightfield");
  for (const Vertex& v : mesh.vertices) {
    EXPECT_GT(v.normal.y, 0.0f);
    EXPECT_FLOAT_EQ(v.color.r, v.position.y);  // the colour function saw this vertex
  }
  // Columns along +X, rows along +Z, from the origin.
  const Bounds& b = mesh.bounds();
  EXPECT_NEAR(b.center.x - b.extents.x, 0.0f, 1e-5f);
  EXPECT_NEAR(b.extents.x * 2.0f, 2.5f * (Columns - 1), 1e-4f);
  EXPECT_NEAR(b.extents.z * 2.0f, 2.5f * (Rows - 1), 1e-4f);

  // A sample array too small for the grid gives an empty mesh rather than reading past it.
  EXPECT_EQ(MeshBuilder::Heightfield({1.0f, 2.0f}, Columns, Rows, 1.0f, {}).triangleCount(), 0);
}

TEST(MeshBuilder, RoadRibbonFollowsThePolylineAtItsWidth) {
  const std::vector<glm::vec3> points{{0, 0, 0}, {0, 0, 10}, {10, 1, 20}, {10, 1, 30}};
  const Mesh road = MeshBuilder::RoadRibbon(points, 4.0f, glm::vec4(1.0f), 0.1f);
  EXPECT_EQ(road.triangleCount(), 2 * 3);
  ExpectFlatOutwardFaces(road, false, "road");
  // At the first point the road runs along +Z, so its edges sit at x = -2 and x = +2.
  int atStart = 0;
  for (const Vertex& v : road.vertices) {
    if (std::abs(v.position.z) < 1e-4f) {
      EXPECT_NEAR(std::abs(v.position.x), 2.0f, 1e-4f);
      EXPECT_NEAR(v.position.y, 0.1f, 1e-5f);
      ++atStart;
    }
  }
  EXPECT_GT(atStart, 0);
  EXPECT_EQ(MeshBuilder::RoadRibbon({{0, 0, 0}}, 4.0f).triangleCount(), 0);
}

TEST(MeshBuilder, AppendMovesTintsAndKeepsWindingUnderMirroring) {
  const Mesh box = MeshBuilder::Box(glm::vec3(1.0f), glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
  Mesh batch;
  MeshBuilder::Append(batch, box, glm::translate(glm::mat4(1.0f), {10.0f, 0.0f, 0.0f}),
                      {1.0f, 0.5f, 0.25f, 1.0f});
  MeshBuilder::Append(batch, box, glm::scale(glm::mat4(1.0f), {-2.0f, 1.0f, 1.0f}));
  EXPECT_EQ(batch.triangleCount(), 24);
  EXPECT_FLOAT_EQ(batch.vertices.front().color.g, 0.5f);
  EXPECT_NEAR(batch.bounds().center.x, (10.5f - 1.0f) * 0.5f, 1e-4f);
  ExpectFlatOutwardFaces(batch, false, "batch");
}

}  // namespace
}  // namespace trailhead::render
