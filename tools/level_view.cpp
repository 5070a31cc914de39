// Renders one level to a PNG for a look at it: from above with the planned route drawn, or
// from behind the start with a jeep standing there.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "content/environment_setup.h"
#include "content/level_template.h"
#include "content/vehicle_template.h"
#include "mission/level_info.h"
#include "platform/engine/engine.h"
#include "platform/nav/route_planner.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"
#include "platform/render/png_writer.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

using namespace trailhead;

// What the command line asks for. The view may also be map, door or end, and a name that
// PlaceCamera does not know shows the start.
struct ViewOptions {
  std::filesystem::path contentDir = TRAILHEAD_SOURCE_CONTENT_DIR;
  std::string level;
  std::string out;
  std::string view = "overview";  // overview, start, parking, checkpoint
  // Number of the checkpoint or door to look at. It becomes part of the object's name, so 2 with
  // the door view finds "Door 2".
  int index = 0;
  int jeep = 0;  // index in the vehicle list
  int width = 960;
  int height = 540;
};

// Fills the options and returns false when the usage text should be shown: for an unknown flag, a
// malformed size or no level name.
bool Parse(int argc, char** argv, ViewOptions* options) {
  for (int i = 1; i < argc; ++i) {
    // Moves i on to the value, so that the loop does not take it for a flag. The bound check keeps
    // a flag at the very end from reading past the arguments.
    const auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
    if (std::strcmp(argv[i], "--content-dir") == 0) {
      options->contentDir = next();
    } else if (std::strcmp(argv[i], "--level") == 0) {
      options->level = next();
    } else if (std::strcmp(argv[i], "--out") == 0) {
      options->out = next();
    } else if (std::strcmp(argv[i], "--view") == 0) {
      options->view = next();
    } else if (std::strcmp(argv[i], "--jeep") == 0) {
      options->jeep = std::atoi(next());
    } else if (std::strcmp(argv[i], "--index") == 0) {
      options->index = std::atoi(next());
    } else if (std::strcmp(argv[i], "--size") == 0) {
      // Both numbers must be read: 960x540 gives 2, while 960 alone gives 1 and is refused.
      if (std::sscanf(next(), "%dx%d", &options->width, &options->height) != 2) return false;
    } else {
      return false;
    }
  }
  // Done after the loop because --level may come after --out or without it. A level named Hill
  // would go to /tmp/Hill.png.
  if (options->out.empty()) options->out = "/tmp/" + options->level + ".png";
  return !options->level.empty();
}

// Returns null when there is no such child, which PlaceCamera turns into a view of the start.
engine::GameObject* Child(engine::GameObject& root, const std::string& name) {
  engine::Transform* found = root.transform.Find(name);
  return found != nullptr ? &found->gameObject() : nullptr;
}

// Plans from the truck's start to the parking point, prints the result and lays a ribbon along it.
// The level must be awake by then, because planning relies on its colliders.
void DrawRoute(engine::GameObject& level, const mission::LevelInfo& info) {
  const content::LevelRoute route = content::PlanLevelRoute(
      level, info.truckStartPos->transform.position(), info.parkingPoint->transform.position());
  std::printf("route: %s, %.0f m, %zu corners\n", route.found ? "found" : "none",
              static_cast<double>(route.lengthM), route.corners.size());
  for (const glm::vec3& corner : route.corners)
    std::printf("  corner %.0f %.0f (height %.1f)\n", static_cast<double>(corner.x),
                static_cast<double>(corner.z), static_cast<double>(corner.y));
  // A ribbon needs at least two points. The printed lines above still tell how the planning went.
  if (route.corners.size() < 2) return;
  std::vector<glm::vec3> lifted;
  // Raised by 3 so that the ribbon is less likely to sink into the ground between two corners.
  for (const glm::vec3& corner : route.corners) lifted.push_back(corner + glm::vec3(0, 3.0f, 0));
  engine::GameObject& line = engine::GameObject::Create("Route");
  auto material = std::make_shared<render::Material>();
  // Without lighting the ribbon keeps the same colour whatever the sun of the level is.
  material->lit = false;
  line.AddComponent<render::MeshRenderer>(
      std::make_shared<const render::Mesh>(render::MeshBuilder::RoadRibbon(
          lifted, 2.5f, render::Rgb(render::Palette::Danger), 0.0f)),
      material);
}

// Marks the cells the planner will not cross, so that the map shows where routes can go.
void DrawBlocked(engine::GameObject& level) {
  auto* surface = level.GetComponent<nav::NavSurface>();
  std::shared_ptr<nav::RoutePlanner> planner = surface != nullptr ? surface->planner() : nullptr;
  // A level may have no surface or no planner. The map is then drawn without marks.
  if (planner == nullptr) return;
  const auto* ground = level.GetComponentInChildren<physics::TerrainCollider>(true);
  const physics::TerrainData& terrain = *ground->terrain();
  render::Mesh mesh;
  const float cell = planner->cellSizeM();
  // Half a cell wide, so neighbouring marks stay apart and the ground shows between them.
  const render::Mesh dot = render::MeshBuilder::Box({cell * 0.5f, 0.1f, cell * 0.5f},
                                                    render::Rgb(render::Palette::Danger));
  for (int z = 0; z < planner->depth(); ++z) {
    for (int x = 0; x < planner->width(); ++x) {
      if (planner->IsWalkable(x, z)) continue;
      // The half puts the mark in the middle of its cell: with cells of 2, column 3 lies at 7.
      const float px = (static_cast<float>(x) + 0.5f) * cell;
      const float pz = (static_cast<float>(z) + 0.5f) * cell;
      // All marks go into one mesh, so a single object draws them however many cells are blocked.
      // They float 5 above the highest ground, which no hill can cover and which is still below
      // the map camera at 50.
      render::MeshBuilder::Append(
          mesh, dot, glm::translate(glm::mat4(1.0f), {px, terrain.maxHeight() + 5.0f, pz}));
    }
  }
  auto material = std::make_shared<render::Material>(glm::vec4(1.0f, 1.0f, 1.0f, 0.45f));
  material->lit = false;
  material->transparent = true;
  engine::GameObject& object = engine::GameObject::Create("Blocked");
  object.AddComponent<render::MeshRenderer>(std::make_shared<const render::Mesh>(std::move(mesh)),
                                            material);
}

// Creates the main camera. The map and overview views are placed from the size of the terrain and
// return early, and the others are placed from an object in the level.
void PlaceCamera(const ViewOptions& options, engine::GameObject& level,
                 const mission::LevelInfo& info, const physics::TerrainData& terrain) {
  engine::GameObject& object = engine::GameObject::Create("Main Camera");
  object.tag = "MainCamera";
  auto& camera = object.AddComponent<render::Camera>();
  camera.farClipPlane = 3000.0f;
  const float size = terrain.sizeM();
  if (options.view == "map") {
    // Straight down, north up the picture: for laying out roads and zones.
    camera.fog = false;
    camera.orthographic = true;
    camera.orthographicSize = size * 0.5f;
    object.transform.SetPositionAndRotation({size * 0.5f, terrain.maxHeight() + 50.0f, size * 0.5f},
                                            engine::EulerToQuat({90.0f, 0.0f, 0.0f}));
    return;
  }
  if (options.view == "overview") {
    camera.fog = false;
    const glm::vec3 centre(size * 0.5f, terrain.minHeight(), size * 0.5f);
    // For a terrain of 1000 the camera stands 950 above the lowest ground and 550 back from the
    // centre, looking at a point 40 beyond it.
    object.transform.SetPosition(centre + glm::vec3(0.0f, size * 0.95f, -size * 0.55f));
    object.transform.LookAt(centre + glm::vec3(0.0f, 0.0f, size * 0.04f));
    return;
  }
  engine::GameObject* target = info.truckStartPos.get();
  if (options.view == "parking") target = info.parkingPoint.get();
  if (options.view == "checkpoint")
    target = Child(level, "CheckPoint " + std::to_string(options.index));
  if (options.view == "door") target = Child(level, "Door " + std::to_string(options.index));
  if (options.view == "end") target = info.camEndPos.get();
  // Covers a checkpoint or door number that does not exist as well as an unset end position.
  if (target == nullptr) target = info.truckStartPos.get();
  const engine::Transform& pose = target->transform;
  // The end position is used as a camera pose as it stands, with its own rotation and no offset.
  if (options.view == "end") {
    object.transform.SetPositionAndRotation(pose.position(), pose.rotation());
    return;
  }
  // Stands 10 behind the target and 4 above it and looks at a point 12 ahead, so that both the
  // target and the way in front of it are in view.
  object.transform.SetPosition(pose.position() - pose.forward() * 10.0f + glm::vec3(0, 4.0f, 0));
  object.transform.LookAt(pose.position() + pose.forward() * 12.0f);
}

// Puts the chosen vehicle at the truck's start. The picture is still made without a jeep when the
// index is outside the list or the template does not load.
void AddJeep(const ViewOptions& options, const mission::LevelInfo& info) {
  std::string error;
  const std::vector<std::string> names = content::LoadVehicleList(options.contentDir, &error);
  if (options.jeep < 0 || options.jeep >= static_cast<int>(names.size())) return;
  auto source =
      engine::Resources::Load("JeepsPlayers/" + names[static_cast<std::size_t>(options.jeep)]);
  if (source == nullptr) return;
  const engine::Transform& start = info.truckStartPos->transform;
  engine::GameObject& jeep =
      engine::Engine::Current()->Instantiate(*source, start.position(), start.rotation());
  // Lets physics move the jeep, so that it can settle on the ground in the frames before the
  // picture is taken.
  jeep.GetComponent<physics::Rigidbody>()->SetKinematic(false);
}

}  // namespace

// Sets up the engine, window and renderer, builds the level as a scene, adds camera and extras,
// runs some frames and saves the last one. Exit code 2 means bad usage and 1 a failure to open,
// build or write.
int main(int argc, char** argv) {
  ViewOptions options;
  if (!Parse(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: level_view --level NAME [--content-dir DIR] [--out FILE.png]\n"
                 "  [--view map|overview|start|parking|checkpoint|door|end] [--index N] [--jeep N] "
                 "[--size WxH]\n");
    return 2;
  }
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Declared before the engine so that it is destroyed after it.
  physics::PhysicsWorld world;
  engine::Engine engine;
  engine.AddSystem(&world);
  render::WindowOptions windowOptions;
  windowOptions.width = options.width;
  windowOptions.height = options.height;
  windowOptions.unthrottled = true;
  std::string error;
  auto window = render::Window::Open(engine, windowOptions, &error);
  // Skipped when the window failed, so the error text still tells why, and one check below handles
  // both failures.
  auto renderer = window != nullptr ? render::Renderer::Create(engine, *window, &error) : nullptr;
  if (renderer == nullptr) {
    std::fprintf(stderr, "level_view: %s\n", error.c_str());
    return 1;
  }
  // Has to be on before the frames run, because the picture is read back from the last of them.
  renderer->SetCaptureFrames(true);
  engine.AddSystem(window.get());
  engine.AddSystem(renderer.get());
  // Templates are registered before the scene loads, since the scene's build function looks the
  // level up by name.
  content::RegisterLevelTemplates(engine, options.contentDir);
  content::RegisterVehicleTemplates(engine, options.contentDir);

  engine::GameObject* level = nullptr;
  engine.RegisterScene("View",
                       {[&](engine::Scene&) {
                          // Runs inside LoadSceneNow. An unknown name leaves the level pointer
                          // null, which ends the program just after.
                          if (auto source = engine::Resources::Load("Levels/" + options.level))
                            level = &source->Build();
                        },
                        {}});
  engine.LoadSceneNow("View");
  if (level == nullptr) return 1;
  // Planned once the level is awake, so that its colliders are in the world.
  auto* info = level->GetComponent<mission::LevelInfo>();
  const auto* ground = level->GetComponentInChildren<physics::TerrainCollider>(true);
  const int mode = content::PrepareLevel(options.contentDir, options.level)->definition.mode;
  content::AddSkyAndSun(static_cast<render::Environment>(mode), 1.0f,
                        glm::vec3(0.4f, -0.8f, 0.45f));
  // The parking point may be inactive in the level, so it is switched on to appear in the picture.
  info->parkingPoint->SetActive(true);
  PlaceCamera(options, *level, *info, *ground->terrain());
  // The views from above get the route, and the map also the blocked cells. The views from the
  // ground get the jeep instead.
  if (options.view == "overview" || options.view == "map") {
    DrawRoute(*level, *info);
    if (options.view == "map") DrawBlocked(*level);
  } else {
    AddJeep(options, *info);
  }
  int status = 0;
  // Gives the scene one and a half seconds of game time to settle before the picture.
  for (int frame = 0; frame < 90; ++frame) engine.Frame(1.0 / 60.0);
  if (status == 0) {
    const render::Image image = renderer->ReadLastFrame();
    if (!render::WritePng(options.out, image, &error)) {
      std::fprintf(stderr, "level_view: %s\n", error.c_str());
      status = 1;
    } else {
      std::printf("level_view: wrote %s (%d triangles drawn)\n", options.out.c_str(),
                  renderer->stats().triangles);
    }
  }
  // The engine was given plain pointers, so the systems are taken out, last added first, before
  // the objects behind them are destroyed on return.
  engine.RemoveSystem(renderer.get());
  engine.RemoveSystem(window.get());
  engine.RemoveSystem(&world);
  return status;
}
