#pragma once

#include "content/level_definition.h"
#include "platform/render/mesh.h"

namespace trailhead::content {

/// The set-piece a mission ends at, in its own frame: centred on the origin, standing on y 0,
/// its front facing -Z (towards the parking bay). Low-poly, vertex-coloured, some 20 m across.
/// Any thread.
render::Mesh DestinationMesh(DestinationKind kind);

}  // namespace trailhead::content
