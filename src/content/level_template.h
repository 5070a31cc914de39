#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/level_definition.h"
#include "content/level_scenery.h"
#include "platform/engine/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace trailhead::engine {
class Engine;
class GameObject;
}  // namespace trailhead::engine
namespace trailhead::physics {
class TerrainData;
}

namespace trailhead::content {

/// The scene's shared water materials; the level's water planes use the first one, so that
/// the scene scrolling its texture moves every water surface. Main thread only.
class WaterMaterialLibrary : public engine::Component {
 public:
  std::vector<std::shared_ptr<render::Material>> materials;
};

/// A translucent material with a tiling ripple texture in the palette's water colours; a
/// texture offset scrolls it. Any thread (it touches no engine state).
std::shared_ptr<render::Material> MakeWaterMaterial();

/// A level read and its ground generated, ready to be built on the main thread. Immutable.
struct PreparedLevel {
  std::string name;
  std::filesystem::path file;
  LevelDefinition definition;
  std::shared_ptr<const physics::TerrainData> terrain;
  std::vector<float> waterHeightsM;  // surface of each fail zone, world height
  std::vector<std::shared_ptr<const render::Mesh>> ground;         // tiles
  std::vector<std::shared_ptr<const render::Mesh>> distantGround;  // the same, coarser
  std::vector<std::shared_ptr<const render::Mesh>> backdrop;       // the land around, in pieces
  std::shared_ptr<const render::Mesh> clouds;                      // over the camera
  std::shared_ptr<const render::Mesh> groundPatches;  // rocks and puddles on the patches
  std::shared_ptr<const render::Mesh> roads;          // every road's ribbon
  LevelScenery scenery;
};

/// Reads Levels/<name>.json under `contentDir` and generates its ground, or returns the copy
/// made before for the same unchanged file. nullptr with "<file>: <why>" in `error` when the
/// file is missing or malformed. Thread-safe: the scene's preparation calls it on a worker.
/// Without `groundMeshes` the ground tiles and backdrop pieces are kept empty and the distant
/// tiles left out (the run has no renderer to draw them, and they are its largest meshes);
/// physics, routes and everything else stay as they are.
std::shared_ptr<const PreparedLevel> PrepareLevel(const std::filesystem::path& contentDir,
                                                  const std::string& name,
                                                  std::string* error = nullptr,
                                                  bool groundMeshes = true);

/// Builds a prepared level at the origin, root named after the level (see content/README.md
/// for what it holds). Main thread, with the engine running (and its physics world, for the
/// colliders to count).
engine::GameObject& BuildLevel(const PreparedLevel& level);

/// Makes "Levels/<name>" loadable through the engine's resources. A bad name, or a missing or
/// malformed file, logs "<file>: <why>" and loads nothing. A headless engine with the
/// optimisations on loads levels without their ground render meshes.
void RegisterLevelTemplates(engine::Engine& engine, const std::filesystem::path& contentDir);

/// A route planned on a built level's NavSurface.
struct LevelRoute {
  bool found = false;
  std::vector<glm::vec3> corners;
  float lengthM = 0.0f;  // along the corners, on the ground plane
};

/// Plans from one world point to another on the level's own planner. Main thread.
LevelRoute PlanLevelRoute(engine::GameObject& level, const glm::vec3& from, const glm::vec3& to);

}  // namespace trailhead::content
