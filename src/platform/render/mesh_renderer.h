#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace trailhead::render {

/// Draws a shared mesh with a shared material at its object's transform. Main thread.
class MeshRenderer : public engine::Component {
 public:
  MeshRenderer() = default;
  /// Draws `sharedMesh` with `sharedMaterial`.
  MeshRenderer(std::shared_ptr<const Mesh> sharedMesh, std::shared_ptr<Material> sharedMaterial)
      : mesh(std::move(sharedMesh)), material(std::move(sharedMaterial)) {}

  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<Material> material;  // none: white, lit, opaque
  /// A coarser stand-in drawn instead of `mesh` once the bounding sphere's near side is more
  /// than `distantFromM` metres from the camera; none: `mesh` at every distance.
  std::shared_ptr<const Mesh> distantMesh;
  float distantFromM = 0.0f;

  /// The world-space sphere around the mesh: centre, radius (metres).
  glm::vec4 WorldBoundingSphere() const;
};

}  // namespace trailhead::render
