/*
 * Turns a level file into game objects in two stages. PrepareLevel reads and validates the JSON,
 * then generates terrain, meshes and scenery into a PreparedLevel, which it caches by file and
 * write time. BuildLevel makes a new object tree from that data under one root, without changing
 * it. RegisterLevelTemplates joins the two: the resource loader prepares, and the template it
 * returns builds on demand. PlanLevelRoute then works on a built level, through the nav surface
 * that BuildLevel put on its root.
 */
#include "content/level_template.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <system_error>
#include <utility>

#include "content/level_backdrop.h"
#include "content/level_cargo.h"
#include "content/level_ground.h"
#include "content/level_objects.h"
#include "content/level_terrain.h"
#include "mission/level_info.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/nav/route_planner.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"
#include "world/sky_follow.h"

namespace trailhead::content {
namespace {

using render::Palette;
using render::Rgb;

// A seed that is the same for a level name on every machine and every run (FNV-1a).
std::uint32_t NameSeed(const std::string& name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    // The cast matters for bytes above 127: where char is signed they would be sign-extended and
    // flip the upper bits too, giving another hash than on a machine where char is unsigned.
    hash ^= static_cast<std::uint8_t>(c);
    // Unsigned arithmetic wraps modulo 2^32, which the hash relies on; a signed type would
    // overflow here.
    hash *= 16777619u;
  }
  return hash;
}

constexpr int RippleSize = 64;

// Two sine waves, each bent by a second one, are summed, and only the highest parts of the sum are
// tinted as crests. Each call makes a new image, so waters that should share one must share the
// material.
std::shared_ptr<const render::Texture> RippleTexture() {
  auto texture = std::make_shared<render::Texture>();
  render::Image& image = texture->image;
  image.width = RippleSize;
  image.height = RippleSize;
  image.rgba.resize(static_cast<std::size_t>(RippleSize * RippleSize * 4));
  const glm::vec3 deep(Rgb(Palette::Water));
  const glm::vec3 crest(Rgb(Palette::WaterRipple));
  constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;
  for (int y = 0; y < RippleSize; ++y) {
    for (int x = 0; x < RippleSize; ++x) {
      // Whole numbers of waves across the tile, so that it repeats without a seam.
      const float u = static_cast<float>(x) / RippleSize;
      const float v = static_cast<float>(y) / RippleSize;
      // The sum runs from -2 to 2. At x = 8, y = 0, u is 0.125: the first term is sin(2π · 0.25) =
      // 1, the second is sin(2π · 0.25 · 1) = 1, so the sum is 2 and the texel is pure crest. At x
      // = 0, y = 0 both terms are 0 and it stays deep.
      const float wave = std::sin(TwoPi * (2.0f * u + 0.35f * std::sin(TwoPi * v))) +
                         std::sin(TwoPi * (3.0f * v + 0.25f * std::sin(TwoPi * 2.0f * u)));
      // Sums up to 0.9 give 0 and sums from 1.8 give 1, with a soft edge between; 1.35 is halfway
      // and mixes the two colours equally.
      const float t = glm::smoothstep(0.9f, 1.8f, wave);
      const glm::vec3 color = glm::mix(deep, crest, t);
      const std::size_t i = static_cast<std::size_t>((y * RippleSize + x) * 4);
      for (int c = 0; c < 3; ++c)
        image.rgba[i + static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>(std::lround(color[c] * 255.0f));
      // The texels are opaque; the water's transparency is set on the material instead.
      image.rgba[i + 3] = 255;
    }
  }
  return texture;
}

// A level prepared without its ground tiles, cached under its own type so that a full
// preparation of the same file never finds it.
struct GroundlessLevel : PreparedLevel {};

// Keeps the name a plain file name directly inside the Levels folder: both kinds of slash are
// refused on every platform, and the leading dot rules out ".." as well as hidden files.
bool ValidName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\") == std::string::npos && name[0] != '.';
}

// Prefers the first material of the scene's library and makes a new one when there is no engine,
// no library, or an empty first entry, so the result is usable in each case.
std::shared_ptr<render::Material> SceneWaterMaterial() {
  if (engine::Engine* engine = engine::Engine::Current()) {
    if (auto* library = engine->FindObjectOfType<WaterMaterialLibrary>();
        library != nullptr && !library->materials.empty() && library->materials.front())
      return library->materials.front();
  }
  return MakeWaterMaterial();
}

// The tiles only draw; the collider sits on their parent and takes the terrain data, so a level
// prepared with empty tiles still has the same ground to drive on.
void AddGround(engine::GameObject& root, const PreparedLevel& level) {
  engine::GameObject& ground = engine::GameObject::Create("Terrain", &root);
  ground.layer = physics::Layers::Terrain;
  // In tiles, so that the renderer leaves out those behind the camera.
  const auto material = std::make_shared<render::Material>();
  for (std::size_t i = 0; i < level.ground.size(); ++i) {
    engine::GameObject& part = engine::GameObject::Create("Terrain Tile", &ground);
    part.layer = physics::Layers::Terrain;
    auto& renderer = part.AddComponent<render::MeshRenderer>(level.ground[i], material);
    // Distant meshes pair with the near tiles by index. A level prepared without ground meshes has
    // none, and its renderers keep their defaults.
    if (i < level.distantGround.size()) {
      renderer.distantMesh = level.distantGround[i];
      renderer.distantFromM = GroundDistantFromM;
    }
  }
  ground.AddComponent<physics::TerrainCollider>().SetTerrain(level.terrain);
  // Off the terrain layer: nothing drives on it, and the ground's raycasts never find it.
  engine::GameObject& backdrop = engine::GameObject::Create("Backdrop", &root);
  for (const std::shared_ptr<const render::Mesh>& piece : level.backdrop) {
    engine::GameObject& part = engine::GameObject::Create("Backdrop Piece", &backdrop);
    part.AddComponent<render::MeshRenderer>(piece, material);
  }
  if (level.clouds != nullptr && !level.clouds->vertices.empty()) {
    // Clear of the fog, which would wash them into the sky they stand in.
    auto sky = std::make_shared<render::Material>();
    sky->fog = false;
    sky->lit = false;
    engine::GameObject& clouds = engine::GameObject::Create("Clouds", &root);
    clouds.AddComponent<render::MeshRenderer>(level.clouds, sky);
    clouds.AddComponent<world::SkyFollow>();
  }
  // Returns early when there are no roads, so anything added to this function for every level has
  // to go above this line.
  if (level.roads == nullptr || level.roads->vertices.empty()) return;
  engine::GameObject& road = engine::GameObject::Create("Roads", &root);
  road.AddComponent<render::MeshRenderer>(level.roads, std::make_shared<render::Material>());
}

// Each object gets its index within its own list, so reordering a list in the level file renumbers
// its objects. The water material is fetched once and shared by all the level's waters.
void AddZones(LevelObjects& objects, const PreparedLevel& level) {
  const LevelDefinition& d = level.definition;
  const std::shared_ptr<render::Material> water = SceneWaterMaterial();
  // The heights run parallel to the fail zones: entry i is the surface of zone i, and there must
  // be one for each zone.
  for (std::size_t i = 0; i < d.failZones.size(); ++i)
    objects.Water(d.failZones[i], level.waterHeightsM[i], static_cast<int>(i), water);
  for (std::size_t i = 0; i < d.checkpoints.size(); ++i)
    objects.Checkpoint(d.checkpoints[i], static_cast<int>(i));
  for (std::size_t i = 0; i < d.areaTriggers.size(); ++i)
    objects.AreaTrigger(d.areaTriggers[i], static_cast<int>(i));
  for (std::size_t i = 0; i < d.pickUpZones.size(); ++i)
    objects.PickUpZone(d.pickUpZones[i], static_cast<int>(i));
  for (std::size_t i = 0; i < d.doors.size(); ++i) objects.Door(d.doors[i], static_cast<int>(i));
  for (std::size_t i = 0; i < d.props.size(); ++i) objects.Prop(d.props[i], static_cast<int>(i));
  for (std::size_t i = 0; i < d.pedestrians.size(); ++i)
    objects.Pedestrian(d.pedestrians[i], static_cast<int>(i));
  for (std::size_t i = 0; i < d.fences.size(); ++i)
    objects.FenceLine(d.fences[i], d.mode, static_cast<int>(i));
  for (std::size_t i = 0; i < d.bridges.size(); ++i)
    objects.Bridge(d.bridges[i], static_cast<int>(i));
}

void AddGroundPatches(engine::GameObject& root, const PreparedLevel& level) {
  if (level.definition.groundPatches.empty()) return;
  engine::GameObject& patches = engine::GameObject::Create("Ground Patches", &root);
  if (level.groundPatches != nullptr && !level.groundPatches->vertices.empty())
    patches.AddComponent<render::MeshRenderer>(level.groundPatches,
                                               std::make_shared<render::Material>());
  // Added even when the patch mesh is empty, since the drag works from the definition's patches
  // and the terrain, not from what is drawn.
  auto& drag = patches.AddComponent<LevelGroundDrag>();
  drag.patches = level.definition.groundPatches;
  drag.terrain = level.terrain;
}

}  // namespace

std::shared_ptr<render::Material> MakeWaterMaterial() {
  auto material = std::make_shared<render::Material>(glm::vec4(1.0f, 1.0f, 1.0f, 0.78f));
  material->transparent = true;
  material->mainTexture = RippleTexture();
  return material;
}

// Returns null on failure, with the reason in `error` if the caller passed one. The checks run
// from cheap to costly: name, file, cache, parsing, validation, and only then the generation. It
// may run on a worker thread, so it makes data only and no game objects.
std::shared_ptr<const PreparedLevel> PrepareLevel(const std::filesystem::path& contentDir,
                                                  const std::string& name, std::string* error,
                                                  bool groundMeshes) {
  std::string ignored;
  std::string& why = error != nullptr ? *error : ignored;
  // Built before the name is checked only so that the message can show it; the disk is not touched
  // until the name has passed.
  const std::filesystem::path file = contentDir / "Levels" / (name + ".json");
  if (!ValidName(name)) {
    why = file.string() + ": is not a level name (no folders, no leading dot)";
    return nullptr;
  }
  std::error_code code;
  // Taken before the file is read. If the file is edited during the load, the result is stored
  // under the earlier stamp, and the next call asks with the newer one. The error_code overload
  // reports a missing file without throwing.
  const std::filesystem::file_time_type stamp = std::filesystem::last_write_time(file, code);
  if (code) {
    why = file.string() + ": cannot be read";
    return nullptr;
  }
  engine::PreparedCache& cache = engine::Resources::Prepared();
  // A full copy also serves callers that asked for no ground meshes, as it holds everything they
  // need.
  if (auto cached = cache.Find<PreparedLevel>(file, stamp)) return cached;
  // Kept apart from the full copies, so that a caller that draws never gets one without ground.
  if (!groundMeshes) {
    if (auto cached = cache.Find<GroundlessLevel>(file, stamp)) return cached;
  }
  std::optional<LevelDefinition> definition = LevelDefinition::Load(file, &why);
  if (!definition) return nullptr;
  // Values out of range would divide by zero or ask for terabytes while the ground is made.
  if (const std::vector<std::string> problems = definition->Validate(file.string());
      !problems.empty()) {
    why = problems.front();
    // With three problems the message is the first one followed by " (and 2 more)".
    if (problems.size() > 1) why += " (and " + std::to_string(problems.size() - 1) + " more)";
    return nullptr;
  }
  // The flag that picks the type here also picks the cache entry at the end; the static cast there
  // is valid only while both follow the same flag.
  std::shared_ptr<PreparedLevel> level =
      groundMeshes ? std::make_shared<PreparedLevel>() : std::make_shared<GroundlessLevel>();
  level->name = name;
  level->file = file;
  level->definition = std::move(*definition);
  LevelGround ground = GenerateLevelGround(level->definition);
  level->terrain = std::move(ground.terrain);
  level->waterHeightsM = std::move(ground.waterHeightsM);
  level->roads = std::make_shared<const render::Mesh>(std::move(ground.roads));
  if (groundMeshes) {
    for (render::Mesh& tile : LevelGroundTiles(*level->terrain, level->definition))
      level->ground.push_back(std::make_shared<const render::Mesh>(std::move(tile)));
    for (render::Mesh& tile : LevelDistantGroundTiles(*level->terrain, level->definition))
      level->distantGround.push_back(std::make_shared<const render::Mesh>(std::move(tile)));
  } else {
    // The same tiles, each with nothing to draw, so that the level's objects stay as they are.
    const int tiles = TilesPerSide(*level->terrain, GroundTilesPerSide);
    // Every entry points to one shared empty mesh: 4 tiles per side would give 16 pointers to it.
    level->ground.assign(static_cast<std::size_t>(tiles * tiles),
                         std::make_shared<const render::Mesh>());
  }
  // The backdrop is only ever drawn; without a renderer its pieces keep their places, empty.
  const auto nothing = std::make_shared<const render::Mesh>();
  // The pieces are generated even when they won't be drawn, because their number decides how many
  // objects BuildLevel makes.
  for (render::Mesh& piece : LevelBackdrop(*level->terrain, level->definition.mode))
    level->backdrop.push_back(groundMeshes ? std::make_shared<const render::Mesh>(std::move(piece))
                                           : nothing);
  level->clouds =
      std::make_shared<const render::Mesh>(LevelClouds(level->definition.mode, NameSeed(name)));
  // Needs the finished terrain for heights, slopes, roads and water. It is made with or without
  // ground meshes, since it also carries the collider boxes. It builds route planners to find the
  // driving lines, so it belongs in this cached stage and not in BuildLevel.
  level->scenery = MakeLevelScenery(level->definition, *level->terrain, NameSeed(name));
  level->groundPatches = std::make_shared<const render::Mesh>(GroundPatchMesh(
      *level->terrain, level->definition.groundPatches, level->definition.mode, NameSeed(name)));
  if (groundMeshes)
    cache.Store<PreparedLevel>(file, stamp, std::shared_ptr<const PreparedLevel>(level));
  else
    cache.Store<GroundlessLevel>(file, stamp,
                                 std::static_pointer_cast<const GroundlessLevel>(level));
  return level;
}

// Main thread, as the object builders require. It can be called repeatedly on one prepared level:
// each call makes a separate tree, while the meshes are shared.
engine::GameObject& BuildLevel(const PreparedLevel& level) {
  const LevelDefinition& d = level.definition;
  engine::GameObject& root = engine::GameObject::Create(level.name);
  AddGround(root, level);
  // Routes keep to the lines the scenery was kept off, whatever solid pieces stand further out.
  auto& surface = root.AddComponent<nav::NavSurface>();
  surface.settings = LevelRouteSettings(d);
  // Must follow the assignment above, which would overwrite it. The mask has every bit set but
  // one: if the scenery layer were number 9, it would be 0xFFFFFDFF.
  surface.settings.obstacleLayers = ~(1u << physics::Layers::Scenery);
  LevelObjects objects(root, *level.terrain);
  AddZones(objects, level);
  AddGroundPatches(root, level);
  AddLevelScenery(root, level.scenery);

  auto& info = root.AddComponent<mission::LevelInfo>();
  info.levelTime = d.timeS;
  info.levelReward = d.rewardCoins;
  info.objective = d.objective;
  // Kept in a local because the cargo is built from this object further down.
  engine::GameObject& start = objects.Pose("TruckStartPos", d.start);
  info.truckStartPos = &start;
  info.truckEndPos = &objects.Pose("TruckFinalPos", d.end);
  info.camEndPos = &objects.Pose("CamEndPos", d.cameraEnd);
  info.parkingPoint = &objects.Parking(d.parking);
  if (d.destination) objects.Destination(*d.destination, d.parking);
  info.introPath = &objects.IntroPath(d.introPathM);
  if (d.cargo && d.cargo->count > 0) BuildCargo(*d.cargo, root, start, *level.terrain);
  return root;
}

// Ground meshes are left out only when the engine is headless and optimisations are on; either
// condition alone keeps them. The loader captures its values by copy, as it outlives this call.
void RegisterLevelTemplates(engine::Engine& engine, const std::filesystem::path& contentDir) {
  // Read here on the main thread: the loader may run on a worker, where the settings are not
  // safe to read.
  const bool groundMeshes = !engine.appInfo().headless || !engine.settings().optimisations();
  engine.resourceLoaders()["Levels/"] =
      [contentDir,
       groundMeshes](const std::string& name) -> std::shared_ptr<const engine::Template> {
    std::string error;
    std::shared_ptr<const PreparedLevel> level =
        PrepareLevel(contentDir, name, &error, groundMeshes);
    if (level == nullptr) {
      engine::Log::Error(error);
      return nullptr;
    }
    // The template shares ownership of the prepared level, so it can go on building even if the
    // cache lets its copy go.
    return std::make_shared<engine::FunctionTemplate>(
        [level]() -> engine::GameObject& { return BuildLevel(*level); });
  };
}

// Without a nav surface or a planner the result is a default route with no corners filled in.
LevelRoute PlanLevelRoute(engine::GameObject& level, const glm::vec3& from, const glm::vec3& to) {
  LevelRoute route;
  auto* surface = level.GetComponent<nav::NavSurface>();
  std::shared_ptr<nav::RoutePlanner> planner = surface != nullptr ? surface->planner() : nullptr;
  if (planner == nullptr) return route;
  route.found = planner->FindPath(from, to, &route.corners);
  // Length is measured on the ground plane, so climbs add nothing: corners (0, 0, 0), (3, 5, 4),
  // (3, 5, 10) add 5 + 6 = 11 m. Fewer than two corners add nothing. The sum does not look at
  // `found`, so callers should check that first.
  for (std::size_t i = 1; i < route.corners.size(); ++i) {
    const glm::vec3 step = route.corners[i] - route.corners[i - 1];
    route.lengthM += glm::length(glm::vec2(step.x, step.z));
  }
  return route;
}

}  // namespace trailhead::content
