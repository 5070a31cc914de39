#pragma once

#include <functional>

#include <memory>
#include <vector>

#include "content/level_definition.h"
#include "platform/nav/route_planner.h"
#include "platform/physics/terrain.h"
#include "platform/render/mesh.h"

namespace trailhead::content {

/// A level's ground as the physics and the renderer share it.
struct LevelGround {
  std::shared_ptr<const physics::TerrainData> terrain;
  std::vector<float> waterHeightsM;  // one per fail zone
  render::Mesh roads;                // the roads' ribbons, the ground pressed just under them
};

/// Generates the seeded heights, presses in the roads and pads (and a pad under the start and
/// the parking), carves each fail zone's basin below its water, then lays the roads' mesh on
/// the ground and presses the ground under its shoulders just below it. Any thread.
LevelGround GenerateLevelGround(const LevelDefinition& level);

/// The ground mesh in the mode's colours, each cell split along the physics diagonal so that
/// the wheels touch what is drawn. Any thread.
/// What colour a ground triangle takes: from its centre and normal, the cell (x, z) and
/// which half of the cell it is (0 or 1).
using GroundPaint = std::function<glm::vec4(const glm::vec3& centre, const glm::vec3& normal, int x,
                                            int z, int half)>;
/// A flat-shaded mesh of the heightfield, split along the same diagonal as the physics
/// heightfield (from vertex (x+1, z) to (x, z+1)) so that the wheels touch what is drawn.
render::Mesh HeightfieldMesh(const physics::TerrainData& terrain, const GroundPaint& paint);
/// How many tiles a side HeightfieldTiles cuts the terrain into when asked for `tilesPerSide`:
/// never more than it has cells, each tile whole cells.
int TilesPerSide(const physics::TerrainData& terrain, int tilesPerSide);
/// The same mesh cut into tiles × tiles pieces of whole cells, so that a renderer can leave
/// out the pieces it does not see.
std::vector<render::Mesh> HeightfieldTiles(const physics::TerrainData& terrain,
                                           const GroundPaint& paint, int tilesPerSide);
/// The same tiles at a coarser step (every `step`-th vertex), each hemmed by a skirt that hangs
/// below its border so that no crack opens where it meets a finer neighbour: what far tiles
/// draw.
std::vector<render::Mesh> HeightfieldTilesCoarse(const physics::TerrainData& terrain,
                                                 const GroundPaint& paint, int tilesPerSide,
                                                 int step);
/// A level's ground in the mode's colours, in GroundTilesPerSide² tiles. Any thread.
inline constexpr int GroundTilesPerSide = 4;
std::vector<render::Mesh> LevelGroundTiles(const physics::TerrainData& terrain,
                                           const LevelDefinition& level);
/// The same tiles at half the detail, for the distance. Any thread.
inline constexpr float GroundDistantFromM = 150.0f;
std::vector<render::Mesh> LevelDistantGroundTiles(const physics::TerrainData& terrain,
                                                  const LevelDefinition& level);

/// What a metre off the roads costs a level's route planner against a metre on one: the
/// routes, the route line and the bot keep to the trail unless a shortcut saves that much.
inline constexpr float OffRoadRouteCost = 3.0f;
/// The route planner's settings for a level: keep to the trail, and cross the water on the
/// level's bridges, whose decks are walkable.
nav::RoutePlannerSettings LevelRouteSettings(const LevelDefinition& level);

/// The road ribbons of every road, resampled so that they follow the ground. Any thread. (A
/// level's own is LevelGround::roads, laid before the ground under it was pressed.)
render::Mesh LevelRoadMesh(const physics::TerrainData& terrain, int mode);

/// Metres from the edge of the nearest road's flat part (negative on it; very large when the
/// level has no road).
float RoadEdgeDistanceM(const physics::TerrainData& terrain, const glm::vec2& xz);

/// The height a pose stands at: the ground, or the water surface where that is higher.
float StandingHeight(const physics::TerrainData& terrain, const glm::vec2& xz);

}  // namespace trailhead::content
