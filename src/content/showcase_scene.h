#pragma once

#include "platform/engine/scene.h"

namespace trailhead::content {

/// The development scene "Showcase": a seeded terrain with a road, water, props, weather, a
/// route line, a minimap and a UI panel, to look at the renderer's output.
void BuildShowcaseScene(engine::Scene& scene);

}  // namespace trailhead::content
