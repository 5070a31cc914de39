#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "content/level_definition.h"
#include "platform/physics/terrain.h"
#include "platform/render/mesh.h"

namespace trailhead::engine {
class GameObject;
}

namespace trailhead::content {

/// Something of the scenery that the jeep cannot drive through: a trunk, a cactus, a rock.
struct ScenerySolid {
  glm::vec3 footM{0.0f};  // on the ground
  glm::vec3 sizeM{1.0f};  // the collider box, standing on the foot
};

/// The trees, bushes and rocks of a level, away from its roads, water, driving lines and
/// everything the mission places: a mesh per tile of the ground that has any (so that the
/// renderer leaves out the tiles behind the camera) and the boxes of the pieces that may be
/// solid.
struct LevelScenery {
  std::vector<std::shared_ptr<const render::Mesh>> meshes;
  std::vector<ScenerySolid> solids;
};

/// Scatters the mode's scenery over the ground, the same for the same level and seed. Any
/// thread.
LevelScenery MakeLevelScenery(const LevelDefinition& level, const physics::TerrainData& terrain,
                              std::uint32_t seed);

/// Adds the scenery under `root`: its tiles, and a static collider on the scenery layer for
/// each solid piece. Main thread.
void AddLevelScenery(engine::GameObject& root, const LevelScenery& scenery);

}  // namespace trailhead::content
