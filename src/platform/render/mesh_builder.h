#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"

namespace trailhead::render {

/// The colour of a heightfield vertex from its position (mesh space, metres) and the normal of
/// the face it belongs to.
using VertexColorFunction =
    std::function<glm::vec4(const glm::vec3& position, const glm::vec3& faceNormal)>;

/// Procedural low-poly meshes: flat-shaded (one normal per face), vertex-coloured, centred on
/// the origin unless said otherwise, sizes in metres. Any thread (pure functions).
class MeshBuilder {
 public:
  /// A box of the given full size: 6 faces, 24 vertices.
  static Mesh Box(const glm::vec3& size, const glm::vec4& color = glm::vec4(1.0f));
  /// A box of the given full size with every edge cut off `bevel` metres in from each face (at
  /// most just under half the smallest side): 26 faces. `topScale` narrows (below 1) or widens
  /// the top in X and Z, the sides sloping evenly to the full size at the bottom, for hoods and
  /// cabs. Convex and centred on the origin.
  static Mesh BevelBox(const glm::vec3& size, float bevel,
                       const glm::vec2& topScale = glm::vec2(1.0f),
                       const glm::vec4& color = glm::vec4(1.0f));
  /// A cylinder along +Y with capped ends; `segments` around (at least 3).
  static Mesh Cylinder(float radius, float height, int segments,
                       const glm::vec4& color = glm::vec4(1.0f));
  /// A cone along +Y: base at -height/2, apex at +height/2.
  static Mesh Cone(float radius, float height, int segments,
                   const glm::vec4& color = glm::vec4(1.0f));
  /// A UV sphere: `segments` around, `rings` from pole to pole (at least 2).
  static Mesh Sphere(float radius, int segments, int rings,
                     const glm::vec4& color = glm::vec4(1.0f));
  /// A capsule along +Y, `height` end to end (at least 2 × radius); `rings` per cap.
  static Mesh Capsule(float radius, float height, int segments, int rings,
                      const glm::vec4& color = glm::vec4(1.0f));
  /// A flat plane facing +Y, `size` along X and Z, split into divisions; UVs run 0 to
  /// `uvScale` across it so that a texture can tile.
  static Mesh Plane(const glm::vec2& size, int divisionsX, int divisionsZ,
                    const glm::vec4& color = glm::vec4(1.0f),
                    const glm::vec2& uvScale = glm::vec2(1.0f));
  /// A terrain grid of `columns` × `rows` height samples (row-major, `heights[row * columns +
  /// column]`, metres), `cellSize` metres apart: column runs along +X, row along +Z, the first
  /// sample at the origin. Two flat faces per cell, each vertex coloured by `color`.
  static Mesh Heightfield(const std::vector<float>& heights, int columns, int rows, float cellSize,
                          const VertexColorFunction& color);
  /// A flat ribbon `width` metres wide along a polyline (at least 2 points), lifted `lift`
  /// metres above the points so that it sits on the ground it follows. V runs along the road
  /// in units of its width.
  static Mesh RoadRibbon(const std::vector<glm::vec3>& points, float width,
                         const glm::vec4& color = glm::vec4(1.0f), float lift = 0.05f);
  /// Adds `part`, moved by `transform` and tinted, to `into`: static props batched into one
  /// mesh draw in one call. Marks `into` changed.
  static void Append(Mesh& into, const Mesh& part, const glm::mat4& transform,
                     const glm::vec4& tint = glm::vec4(1.0f));
};

}  // namespace trailhead::render
