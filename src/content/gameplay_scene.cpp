#include "content/gameplay_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "ads/ad_caller.h"
#include "ads/show_ads_periodically_game_play.h"
#include "content/environment_setup.h"
#include "content/gameplay_hud.h"
#include "content/intro_carriers.h"
#include "content/level_definition.h"
#include "content/level_template.h"
#include "content/periodic_ad_overlays.h"
#include "content/vehicle_template.h"
#include "mission/game_manager.h"
#include "mission/vehicle_binder.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/nav/route_planner.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/camera_shake.h"
#include "platform/render/line_renderer.h"
#include "platform/render/palette.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/vehicle/follow_camera.h"
#include "world/camera_fly_controller.h"
#include "world/dust_trail.h"
#include "world/fly_toggle.h"
#include "world/intro_camera.h"
#include "world/mini_map_baker.h"
#include "world/mini_map_cam.h"
#include "world/nav_mesh_path_draw.h"
#include "world/slow_mo_camera.h"

namespace trailhead::content {
namespace {

using mission::GameManager;

// Objects that only the minimap camera draws: a layer nothing else uses, or the driver's
// camera would leave that out too.
constexpr int MapOnlyLayer = 12;
static_assert(MapOnlyLayer != physics::Layers::Terrain &&
              MapOnlyLayer != physics::Layers::Vehicle && MapOnlyLayer != physics::Layers::Water &&
              MapOnlyLayer != physics::Layers::Default);

struct Lists {
  std::vector<std::string> jeeps;
  LevelLists levels;
};

Lists ReadLists(const std::filesystem::path& contentDir) {
  Lists lists;
  std::string error;
  lists.jeeps = LoadVehicleList(contentDir, &error);
  if (!error.empty()) engine::Log::Error(error);
  error.clear();
  std::optional<LevelLists> levels = LoadLevelLists(contentDir, &error);
  if (levels)
    lists.levels = *levels;
  else
    engine::Log::Error(error);
  return lists;
}

// An inactive particle effect; `parent` nullptr: a root object of its own.
engine::GameObject& Effect(const char* name, render::ParticlePreset preset,
                           engine::GameObject* parent, const glm::vec3& offset) {
  engine::GameObject& object = engine::GameObject::Create(name, parent);
  object.transform.SetLocalPosition(offset);
  object.AddComponent<render::ParticleSystem>(preset);
  object.SetActive(false);
  return object;
}

engine::GameObject& AddMainCamera(GameManager& manager) {
  engine::GameObject& object = engine::GameObject::Create("MainCamera");
  object.tag = "MainCamera";
  auto& camera = object.AddComponent<render::Camera>();
  camera.farClipPlane = 600.0f;
  camera.cullingMask &= ~(1u << MapOnlyLayer);
  auto& follow = object.AddComponent<vehicle::FollowCamera>();
  follow.SetEnabled(false);
  auto& slowMo = object.AddComponent<world::SlowMoCamera>();
  slowMo.speed = 12.0f;
  slowMo.SetEnabled(false);
  auto& intro = object.AddComponent<world::IntroCamera>();
  intro.follow = &follow;
  // After every component that places the camera, so that the shake rides on top of them.
  object.AddComponent<render::CameraShake>();
  auto& fly = object.AddComponent<world::CameraFlyController>();
  fly.SetFlying(false);
  auto& toggle = object.AddComponent<world::FlyToggle>();
  toggle.fly = &fly;
  toggle.follow = &follow;
  toggle.intro = &intro;
  manager.rccCamera = &follow;
  manager.slowMoCamera = &slowMo;
  // Weather falls around the camera wherever it goes.
  manager.rainObj = &Effect("Rain", render::ParticlePreset::Rain, &object, {0.0f, 8.0f, 10.0f});
  manager.snow = &Effect("Snow", render::ParticlePreset::Snow, &object, {0.0f, 8.0f, 10.0f});
  manager.Dust = &Effect("Dust", render::ParticlePreset::Dust, nullptr, glm::vec3(0.0f));
  manager.Dust->AddComponent<world::DustTrail>();
  manager.confettiObj =
      &Effect("Confetti", render::ParticlePreset::Confetti, &object, {0.0f, 3.0f, 8.0f});
  return object;
}

// The minimap's picture of the level, pixels a side: about 0.4 m a pixel over a level with
// its margin, sharp enough for the map's 90 m across.
constexpr int MiniMapBakePixels = 1536;

// The minimap: the object MiniMapCam keeps over the jeep is the view's centre; a second
// camera takes the level's picture once; the view draws the rest over it.
void AddMiniMap(world::MiniMapView& view, world::NavMeshPathDraw& route) {
  engine::GameObject& object = engine::GameObject::Create("MiniMapCamera");
  object.transform.SetRotation(engine::EulerToQuat({90.0f, 0.0f, 0.0f}));
  object.AddComponent<world::MiniMapCam>();
  view.viewpoint = &object;
  view.radiusM = 45.0f;

  engine::GameObject& bake = engine::GameObject::Create("MiniMapBakeCamera");
  auto& camera = bake.AddComponent<render::Camera>();
  camera.targetTexture =
      std::make_shared<render::RenderTexture>(MiniMapBakePixels, MiniMapBakePixels);
  camera.depth = -1.0f;
  // The level as it stands still: ground, roads, water and scenery; no jeep, no props or
  // people that move, no weather.
  camera.cullingMask = (1u << physics::Layers::Terrain) | (1u << physics::Layers::Water) |
                       (1u << physics::Layers::Scenery);
  camera.SetEnabled(false);
  auto& baker = bake.AddComponent<world::MiniMapBaker>();
  baker.camera = &camera;
  baker.view = &view;
  baker.groundColors = {render::Rgb(render::Palette::JungleGround),
                        render::Rgb(render::Palette::Sand), render::Rgb(render::Palette::Snow)};
  if (auto* line = route.gameObject().GetComponent<render::LineRenderer>()) view.route = line;
}

world::NavMeshPathDraw& AddRouteLine() {
  engine::GameObject& object = engine::GameObject::Create("RouteLine");
  // Only the minimap draws the route; in the driver's view it would cover the road ahead.
  object.layer = MapOnlyLayer;
  object.AddComponent<nav::NavAgent>();
  auto& line = object.AddComponent<render::LineRenderer>();
  line.color = render::Rgb(render::Palette::CoinGold);
  return object.AddComponent<world::NavMeshPathDraw>();
}

// The buttons call the controller through a checked reference, so a click that lands after
// the scene has gone does nothing.
GameplayHudActions Actions(GameManager& manager) {
  const engine::Ref<GameManager> m = &manager;
  const auto call = [m](void (GameManager::*operation)()) {
    return [m, operation] {
      if (GameManager* target = m.get()) (target->*operation)();
    };
  };
  GameplayHudActions actions;
  actions.start = call(&GameManager::StartGame);
  actions.pause = call(&GameManager::Pause);
  actions.resume = call(&GameManager::Resume);
  actions.home = call(&GameManager::Home);
  actions.restart = call(&GameManager::Restart);
  actions.next = call(&GameManager::Next);
  actions.resetCar = call(&GameManager::ResetCar);
  actions.resetJeep = call(&GameManager::Resetjeep);
  actions.tripleReward = call(&GameManager::WatchVideoFor3xCoins);
  actions.skipLevel = call(&GameManager::WatchVideoForSkipLevel);
  return actions;
}

GameplayHud WireHud(GameManager& manager) {
  GameplayHud hud = BuildGameplayHud(Actions(manager));
  manager.gameplayPanel = hud.gameplayPanel;
  manager.objectivePanel = hud.objectivePanel;
  manager.pausePanel = hud.pausePanel;
  manager.missionCompletePanel = hud.missionCompletePanel;
  manager.missionFailPanel = hud.missionFailPanel;
  manager.loadingPanel = hud.loadingPanel;
  manager.blackScreen = hud.blackScreen;
  manager.timerText = hud.timerText;
  manager.parkingFillBar = hud.parkingFillBar;
  manager.writeText = hud.writeText;
  manager.levelCompleteRewardText = hud.levelCompleteRewardText;
  manager.coinsTextGameComplete = hud.coinsTextGameComplete;
  manager.failReasonText = hud.failReasonText;
  manager.coinsTextGameover = hud.coinsTextGameover;
  manager.failText = hud.failText;
  manager.tripleRewardButton = hud.tripleRewardButton;
  manager.completeOffers = hud.completeOffers;
  if (hud.completeSkipLevelButton) {
    manager.completeSkipLevelButton = &hud.completeSkipLevelButton->gameObject();
  }
  if (hud.nextButton) manager.nextButton = &hud.nextButton->gameObject();
  if (hud.skipLevelButton) manager.skipLevelButton = &hud.skipLevelButton->gameObject();
  return hud;
}

// The end screens ask for an interstitial each time they are shown; nothing asks while the
// jeep drives, apart from the periodic ads with their warning.
void AddAdCallSites(const GameplayHud& hud) {
  for (const engine::Ref<engine::GameObject>& screen :
       {hud.missionCompletePanel, hud.missionFailPanel}) {
    if (screen) screen->AddComponent<ads::AdCaller>();
  }
}

void AddPeriodicAds() {
  engine::GameObject& object = engine::GameObject::Create("ShowAdsPeriodicallyGamePlay");
  auto& periodic = object.AddComponent<ads::ShowAdsPeriodicallyGamePlay>();
  periodic.canvasBlackAdsCounterTemplate = BlackAdsCounterCanvasTemplate();
  periodic.canvasBlackAdsTemplate = BlackAdsCanvasTemplate();
}

void AddIntroSetups(GameManager& manager) {
  manager.StartScens = &BuildIntroSetup(render::Environment::Jungle);
  manager.StartScens2 = &BuildIntroSetup(render::Environment::Desert);
  manager.StartScens3 = &BuildIntroSetup(render::Environment::Snow);
}

}  // namespace

void BuildGameplayScene(engine::Scene& /*scene*/, const std::filesystem::path& contentDir) {
  // The controller's object comes first, so that its mission start runs before the helpers
  // that look for the jeep it spawns. Only the binder starts before it: it listens for the
  // spawn from its Start.
  engine::GameObject& root = engine::GameObject::Create("GameManager");
  auto& binder = root.AddComponent<mission::VehicleBinder>();
  auto& manager = root.AddComponent<GameManager>();
  auto& water = root.AddComponent<WaterMaterialLibrary>();
  water.materials.push_back(MakeWaterMaterial());
  manager.waterMat = water.materials;

  const Lists lists = ReadLists(contentDir);
  manager.jeeps = lists.jeeps;
  manager.junglelevels = lists.levels.modes[0];
  manager.desesrtlevels = lists.levels.modes[1];
  manager.snowlevels = lists.levels.modes[2];

  manager.sky = &AddSkyAndSun(render::Environment::Jungle, 1.0f,
                              glm::normalize(glm::vec3(-0.45f, -0.62f, 0.64f)));
  manager.skyboxJungle = render::Atmosphere::ForEnvironment(render::Environment::Jungle);
  manager.skyboxDesert = render::Atmosphere::ForEnvironment(render::Environment::Desert);
  manager.skyboxSnow = render::Atmosphere::ForEnvironment(render::Environment::Snow);

  AddMainCamera(manager);
  AddIntroSetups(manager);
  const GameplayHud hud = WireHud(manager);
  AddAdCallSites(hud);
  AddPeriodicAds();
  AddMiniMap(*hud.miniMap, AddRouteLine());
  binder.manager = &manager;
  binder.touchControls = hud.touchControls;
}

}  // namespace trailhead::content
