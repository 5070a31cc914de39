#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace trailhead::render {

// The sky's grid: fine enough that its colours, worked out per vertex, run as smoothly as
// per pixel, coarse enough that its few hundred triangles cost next to nothing. Rows are
// even (SkyEvenRows of them) except round the horizon, where the gradient turns so fast that
// rows close in on it, halving their height down to about a pixel.
inline constexpr int SkyColumns = 16;
inline constexpr int SkyEvenRows = 12;

/// The rows' edges in normalised device y, bottom up, for a horizon at `horizon` (NDC y, NaN
/// when the view has none) and pixels `pixelNdc` high. Pure.
std::vector<float> SkyRowEdges(float horizon, float pixelNdc);

/// The lowest normalised device y at which a view from `eye` through this inverse
/// view-projection can look above the horizon, across the whole width of the view: below it
/// every ray points down, at the ground. -1 when rays at the bottom edge can point up, or the
/// horizon runs too steeply across the view to tell; 1 when the whole view looks down. Pure.
float SkyFloorNdc(const glm::mat4& inverseViewProjection, const glm::vec3& eye);

}  // namespace trailhead::render
