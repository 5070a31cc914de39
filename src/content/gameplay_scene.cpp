#include "content/gameplay_scene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/environment_setup.h"
#include "content/gameplay_hud.h"
#include "content/intro_carriers.h"
#include "content/level_definition.h"
#include "content/level_template.h"
#include "content/vehicle_template.h"
#include "mission/game_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/nav/route_planner.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/camera_shake.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/touch_controls.h"
#include "world/camera_fly_controller.h"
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

// Frames the carrier from the side while the intro plays, so that the ride is seen; it hands
// the camera over for good once the follow camera has been switched on.
class IntroCamera final : public engine::Component {
 public:
  engine::Ref<vehicle::FollowCamera> follow;

  void LateUpdate() override {
    GameManager* manager = GameManager::instance.get();
    if (manager == nullptr || !manager->vehicleObj) return;
    if (manager->isGameOver || (follow && follow->enabled())) {
      SetEnabled(false);
      return;
    }
    const engine::Transform& jeep = manager->vehicleObj->transform;
    const glm::vec3 at = jeep.position() + glm::vec3(0.0f, 1.0f, 0.0f);
    // From the side while it rides; from behind, where driving will look from, once it has
    // been put down at the start.
    const bool riding = jeep.parent() != nullptr;
    const glm::vec3 offset =
        riding ? jeep.right() * 9.0f - jeep.forward() * 7.0f : -jeep.forward() * 7.0f;
    const glm::vec3 eye = at + offset + glm::vec3(0.0f, riding ? 4.0f : 2.2f, 0.0f);
    transform().SetPosition(eye);
    transform().LookAt(at);
  }
};

// F9 lets the camera fly free over the level and back. The fly keys are the driving keys, so
// the jeep is held meanwhile, and the cameras that would place the view are kept off; both
// come back as they were when F9 is pressed again.
class FlyToggle final : public engine::Component {
 public:
  engine::Ref<world::CameraFlyController> fly;
  engine::Ref<vehicle::FollowCamera> follow;
  engine::Ref<IntroCamera> intro;

  void Update() override {
    // The edge of the held key, so that a press is seen whichever frame part it landed in.
    const bool down = input::Input::GetKey(SDL_SCANCODE_F9);
    if (down && !wasDown_) Toggle();
    wasDown_ = down;
    if (flying_) KeepOthersOff();
  }

  void OnDisable() override {
    if (flying_) Toggle();
  }

 private:
  static vehicle::DrivingInput* Driving() {
    GameManager* manager = GameManager::instance.get();
    if (manager == nullptr || !manager->vehicleObj) return nullptr;
    return manager->vehicleObj->GetComponent<vehicle::DrivingInput>();
  }

  void Toggle() {
    flying_ = !flying_;
    if (fly) fly->SetFlying(flying_);
    if (flying_) {
      followWas_ = follow && follow->enabled();
      introWas_ = intro && intro->enabled();
      KeepOthersOff();
      return;
    }
    if (follow && followWas_) follow->SetEnabled(true);
    if (intro && introWas_) intro->SetEnabled(true);
    if (vehicle::DrivingInput* driving = Driving()) driving->hold = false;
  }

  // The mission may switch the follow camera on or spawn a new jeep while the camera flies;
  // what it asked for is remembered and given back on landing.
  void KeepOthersOff() {
    if (follow && follow->enabled()) {
      followWas_ = true;
      follow->SetEnabled(false);
    }
    if (intro && intro->enabled()) {
      introWas_ = true;
      intro->SetEnabled(false);
    }
    if (vehicle::DrivingInput* driving = Driving()) driving->hold = true;
  }

  bool flying_ = false;
  bool wasDown_ = false;
  bool followWas_ = false;
  bool introWas_ = false;
};

// The jeep exists only once the mission has started: hand it to the controls that drive it.
class VehicleBinder final : public engine::Component {
 public:
  engine::Ref<vehicle::TouchControls> touchControls;

  void Update() override {
    GameManager* manager = GameManager::instance.get();
    if (bound_ || manager == nullptr || !manager->vehicleObj) return;
    if (touchControls)
      touchControls->target = manager->vehicleObj->GetComponent<vehicle::DrivingInput>();
    bound_ = true;
  }

 private:
  bool bound_ = false;
};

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

// The desert's dust rises behind the jeep's rear wheels, thicker the faster it goes, and not
// at all while it stands.
class DustTrail final : public engine::Component {
 public:
  static constexpr float FullRate = 80.0f;  // puffs per second at speed
  static constexpr float CalmMs = 2.0f;     // below this, no dust
  static constexpr float FullMs = 14.0f;

  void LateUpdate() override {
    auto* dust = gameObject().GetComponent<render::ParticleSystem>();
    if (dust == nullptr) return;
    GameManager* manager = GameManager::instance.get();
    engine::GameObject* jeep = manager != nullptr ? manager->vehicleObj.get() : nullptr;
    const auto* body = jeep != nullptr && jeep->activeInHierarchy()
                           ? jeep->GetComponent<physics::Rigidbody>()
                           : nullptr;
    if (body == nullptr || body->isKinematic()) {
      dust->settings.emissionRate = 0.0f;
      return;
    }
    const engine::Transform& at = jeep->transform;
    transform().SetPosition(at.position() - at.forward() * 1.6f + glm::vec3(0.0f, 0.1f, 0.0f));
    const float speed = glm::length(body->velocity());
    dust->settings.emissionRate =
        FullRate * std::clamp((speed - CalmMs) / (FullMs - CalmMs), 0.0f, 1.0f);
  }
};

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
  auto& intro = object.AddComponent<IntroCamera>();
  intro.follow = &follow;
  // After every component that places the camera, so that the shake rides on top of them.
  object.AddComponent<render::CameraShake>();
  auto& fly = object.AddComponent<world::CameraFlyController>();
  fly.SetFlying(false);
  auto& toggle = object.AddComponent<FlyToggle>();
  toggle.fly = &fly;
  toggle.follow = &follow;
  toggle.intro = &intro;
  manager.rccCamera = &follow;
  manager.slowMoCamera = &slowMo;
  // Weather falls around the camera wherever it goes.
  manager.rainObj = &Effect("Rain", render::ParticlePreset::Rain, &object, {0.0f, 8.0f, 10.0f});
  manager.snow = &Effect("Snow", render::ParticlePreset::Snow, &object, {0.0f, 8.0f, 10.0f});
  manager.Dust = &Effect("Dust", render::ParticlePreset::Dust, nullptr, glm::vec3(0.0f));
  manager.Dust->AddComponent<DustTrail>();
  manager.confettiObj =
      &Effect("Confetti", render::ParticlePreset::Confetti, &object, {0.0f, 3.0f, 8.0f});
  return object;
}

void AddMiniMap(const std::shared_ptr<render::RenderTexture>& texture) {
  engine::GameObject& object = engine::GameObject::Create("MiniMapCamera");
  auto& camera = object.AddComponent<render::Camera>();
  camera.targetTexture = texture;
  camera.orthographic = true;
  camera.orthographicSize = 45.0f;
  camera.fog = false;
  camera.depth = -1.0f;
  camera.farClipPlane = 200.0f;
  // Straight down, the jeep's forward direction up on the map.
  object.transform.SetRotation(engine::EulerToQuat({90.0f, 0.0f, 0.0f}));
  object.AddComponent<world::MiniMapCam>();
}

void AddRouteLine() {
  engine::GameObject& object = engine::GameObject::Create("RouteLine");
  // A band wide enough to read on the map would hide the road ahead in the driver's view.
  object.layer = MapOnlyLayer;
  object.AddComponent<nav::NavAgent>();
  object.AddComponent<world::NavMeshPathDraw>();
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
  if (hud.nextButton) manager.nextButton = &hud.nextButton->gameObject();
  if (hud.skipLevelButton) manager.skipLevelButton = &hud.skipLevelButton->gameObject();
  return hud;
}

void AddIntroSetups(GameManager& manager) {
  manager.StartScens = &BuildIntroSetup(render::Environment::Jungle);
  manager.StartScens2 = &BuildIntroSetup(render::Environment::Desert);
  manager.StartScens3 = &BuildIntroSetup(render::Environment::Snow);
}

}  // namespace

void BuildGameplayScene(engine::Scene& /*scene*/, const std::filesystem::path& contentDir) {
  // The controller comes first, so that its mission start runs before the helpers that look
  // for the jeep it spawns.
  engine::GameObject& root = engine::GameObject::Create("GameManager");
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
                              glm::normalize(glm::vec3(-0.4f, -1.0f, 0.6f)));
  manager.skyboxJungle = render::Atmosphere::ForEnvironment(render::Environment::Jungle);
  manager.skyboxDesert = render::Atmosphere::ForEnvironment(render::Environment::Desert);
  manager.skyboxSnow = render::Atmosphere::ForEnvironment(render::Environment::Snow);

  AddMainCamera(manager);
  AddIntroSetups(manager);
  const GameplayHud hud = WireHud(manager);
  AddMiniMap(hud.miniMapTexture);
  AddRouteLine();
  root.AddComponent<VehicleBinder>().touchControls = hud.touchControls;
}

}  // namespace trailhead::content
