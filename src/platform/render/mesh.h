#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace trailhead::render {

/// One mesh vertex. Flat-shaded meshes repeat a corner once per face so that each face keeps
/// its own normal.
struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec4 color{1.0f};  // straight RGBA, 0 to 1, multiplied by the material colour
  glm::vec2 uv{0.0f};
};

/// An axis-aligned box in the mesh's own space, with the radius of the sphere around it.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half sizes
  float radius = 0.0f;
};

/// Indexed triangles in the authored left-handed space: a face is front-facing where
/// cross(b - a, c - a) points at the viewer. Shared between renderers through
/// `std::shared_ptr<const Mesh>`; the renderer uploads it once per `version`. Main thread.
class Mesh {
 public:
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle

  /// Call after editing the vertices or indices: recomputes the bounds and makes the renderer
  /// upload the mesh again.
  void MarkChanged();
  /// Call after appending vertices from `firstNewVertex` on (the earlier ones unchanged since
  /// the last mark): grows the bounds by the new vertices only, so that building a mesh part
  /// by part stays linear. Recomputes them whole when they did not cover the earlier ones.
  void MarkAppended(std::size_t firstNewVertex);
  /// As of the last MarkChanged.
  const Bounds& bounds() const { return bounds_; }
  std::uint64_t version() const { return version_; }
  /// Indices over three.
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }

 private:
  Bounds bounds_;
  std::size_t boundedVertices_ = 0;  // the bounds cover vertices [0, this)
  std::uint64_t version_ = 0;
};

}  // namespace trailhead::render
