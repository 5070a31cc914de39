#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/terrain.h"
#include "platform/render/mesh.h"

namespace trailhead::content {

/// How far the backdrop reaches beyond the playable square, metres: past where the thinnest
/// mode's fog has swallowed everything from a camera standing at the border.
inline constexpr float BackdropReachM = 390.0f;

/// The land around a level, never driven on: a coarse ring of ground from the playable
/// terrain's border out to the horizon, shaped and coloured after the mode (forested ridges in
/// the Jungle, dunes and mesas in the Desert, peaks in the Snow), its seam meeting the border's
/// heights and hemmed by a skirt under the border so that no camera sees through. Cut into a few
/// pieces so that the renderer leaves out those behind the camera. The same for the same
/// terrain and mode. Any thread.
std::vector<render::Mesh> LevelBackdrop(const physics::TerrainData& terrain, int mode);

/// The mode's clouds, around the origin: a ring of puffy low-poly banks 280 to 460 m out and
/// 110 to 190 m up, many over the Jungle, a few over the Desert. Meant to be drawn without fog
/// and kept over the camera. Any thread.
render::Mesh LevelClouds(int mode, std::uint32_t seed);

/// The backdrop's height at a point outside the playable square (its border's height at the
/// seam). Any thread.
float BackdropHeight(const physics::TerrainData& terrain, int mode, float x, float z);

}  // namespace trailhead::content
