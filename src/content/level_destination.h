#pragma once

#include <vector>

#include "content/level_definition.h"
#include "platform/render/mesh.h"

namespace trailhead::content {

/// The set-piece a mission ends at, in its own frame: centred on the origin, standing on y 0,
/// its front facing -Z (towards the parking bay). Low-poly, vertex-coloured, some 20 m across.
/// Any thread.
render::Mesh DestinationMesh(DestinationKind kind);

/// A solid part of a set-piece: a box in the set-piece's frame, standing on its base.
struct DestinationSolid {
  glm::vec3 centreM{0.0f};
  glm::vec3 sizeM{1.0f};
  float yawDeg = 0.0f;
};

/// The set-piece's look and the boxes that stop a jeep at its walls, trunks and crates (thin
/// poles and boards are left open). Any thread.
struct DestinationModel {
  render::Mesh mesh;
  std::vector<DestinationSolid> solids;
};
DestinationModel BuildDestination(DestinationKind kind);

}  // namespace trailhead::content
