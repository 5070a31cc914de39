/*
 * Builds a 400 m test ground to drive on, in one pass and in a fixed order. MakeTerrain shapes the
 * height data first, and the drawn ground, its collider, the ramps, the gate and the jeep all take
 * their heights from it. The jeep comes before the camera, which is placed relative to it, and
 * before the HUD, which binds the touch controls, the speed text and the reset button to the car.
 * Plan positions are vec2 values whose y is the world's Z.
 */
#include "content/proving_scene.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/environment_setup.h"
#include "content/level_terrain.h"
#include "content/vehicle_template.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/touch_controls.h"
#include "world/gate_watcher.h"
#include "world/proving_hud.h"

namespace trailhead::content {
namespace {

using render::Palette;
using render::Rgb;

constexpr std::uint32_t Seed = 7031u;
// 129 samples keep the ground at ~33k triangles, which llvmpipe draws at a usable rate.
constexpr int Resolution = 129;
constexpr float SizeM = 400.0f;
constexpr glm::vec2 PadCentre{ProvingLayout::StartX, 200.0f};
constexpr float PadRadiusM = 36.0f;
// The reshaped ground reaches 1.6 radii, 28.8 m, from here. The pad's centre is 66 m away, which
// leaves 37.2 m, just outside the pad's flat 36 m; a pond any closer would cut into the pad.
constexpr glm::vec2 PondCentre{266.0f, 200.0f};
constexpr float PondRadiusM = 18.0f;
constexpr float RoadWidthM = 8.0f;

// Traces the loop around the pad's centre. The index runs to 72 inclusive, so the 73rd point falls
// back on the first and closes the loop. The radius swings between 122 m and 158 m and Z is
// squeezed by 0.9, which keeps the road clear of the pad and inside the 400 m square.
std::vector<glm::vec2> RoadLoop() {
  std::vector<glm::vec2> points;
  constexpr int Count = 72;
  for (int i = 0; i <= Count; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / Count;
    // A lopsided oval, so that the loop has both sweepers and a tighter bend.
    const float r = 140.0f + 18.0f * std::sin(2.0f * a);
    points.push_back(PadCentre + glm::vec2(std::cos(a) * r, std::sin(a) * r * 0.9f));
  }
  return points;
}

// Lowers a round bowl into the ground for the pond, with a lip just above its water.
float CarvePond(physics::TerrainData& terrain, float padHeight) {
  const float water = padHeight - 0.6f;
  for (int z = 0; z < terrain.resolution; ++z) {
    for (int x = 0; x < terrain.resolution; ++x) {
      const glm::vec3 p = terrain.VertexPosition(x, z);
      // Distance in pond radii: below 1 is the bowl, 1 to 1.6 is the bank, and farther out the
      // ground stays as it was.
      const float d = glm::length(glm::vec2(p.x, p.z) - PondCentre) / PondRadiusM;
      if (d > 1.6f) continue;
      float& h = terrain.heights[static_cast<std::size_t>(z) * terrain.resolution + x];
      // The edges are given high to low, so the factor is 0 at the rim and 1 from 0.3 radii
      // inward: the bed meets the water level at the rim, lies 1.1 m under it at 0.65 radii and
      // 2.2 m under it in the middle.
      const float bowl = water - 2.2f * glm::smoothstep(1.0f, 0.3f, d);
      // The bank starts 0.3 m above the water and is back at the old height by 1.6 radii, so the
      // outer edge has no step.
      h = d < 1.0f ? bowl : std::lerp(water + 0.3f, h, glm::smoothstep(1.0f, 1.6f, d));
    }
  }
  return water;
}

// The steps depend on each other: the water level is taken from the height of the finished pad, so
// the pad is added before the pond is carved, and the water area needs that level in turn. The
// result is const because what is placed later must agree with the same heights.
std::shared_ptr<const physics::TerrainData> MakeTerrain(float* waterHeight) {
  physics::TerrainSettings settings;
  settings.seed = Seed;
  settings.resolution = Resolution;
  settings.sizeM = SizeM;
  settings.amplitudeM = 14.0f;
  settings.featureSizeM = 170.0f;
  settings.octaves = 4;
  settings.cornerXZ = glm::vec2(0.0f);
  auto terrain = std::make_shared<physics::TerrainData>(physics::TerrainData::Generate(settings));
  physics::TerrainRoad road;
  road.points = RoadLoop();
  road.widthM = RoadWidthM;
  terrain->AddRoad(road);
  physics::TerrainPad pad;
  pad.centerXZ = PadCentre;
  pad.radiusM = PadRadiusM;
  pad.blendM = 8.0f;
  terrain->AddPad(pad);
  const float padHeight = terrain->HeightAt(PadCentre.x, PadCentre.y);
  *waterHeight = CarvePond(*terrain, padHeight);
  terrain->AddWater({PondCentre - PondRadiusM, PondCentre + PondRadiusM, *waterHeight});
  return terrain;
}

glm::vec4 GroundColor(const physics::TerrainData& terrain, const glm::vec3& centre,
                      const glm::vec3& normal) {
  // Road is tested before slope, so a steep stretch of track is still mud. The band is 5 m to each
  // side of the centre line, 1 m wider than the ribbon.
  if (terrain.DistanceToRoad(centre.x, centre.z) < RoadWidthM * 0.5f + 1.0f)
    return Rgb(Palette::MudRoad);
  // A normal with Y below 0.85 means a slope steeper than about 32 degrees.
  if (normal.y < 0.85f) return Rgb(Palette::JungleFoliage);
  // A checker of the two greens, three cells a square, so that speed and slope read on screen.
  const float square = terrain.cellSizeM * 3.0f;
  const int cx = static_cast<int>(std::floor((centre.x - terrain.origin.x) / square));
  const int cz = static_cast<int>(std::floor((centre.z - terrain.origin.z) / square));
  return Rgb((cx + cz) % 2 == 0 ? Palette::JungleGround : Palette::JungleGroundLight);
}

render::Mesh GroundMesh(const physics::TerrainData& terrain) {
  return HeightfieldMesh(
      terrain, [&terrain](const glm::vec3& centre, const glm::vec3& normal, int, int, int) {
        return GroundColor(terrain, centre, normal);
      });
}

render::MeshRenderer& AddMesh(engine::GameObject& object, render::Mesh mesh,
                              std::shared_ptr<render::Material> material = nullptr) {
  if (!material) material = std::make_shared<render::Material>();
  return object.AddComponent<render::MeshRenderer>(
      std::make_shared<const render::Mesh>(std::move(mesh)), std::move(material));
}

void AddGround(const std::shared_ptr<const physics::TerrainData>& terrain, float waterHeight) {
  engine::GameObject& ground = engine::GameObject::Create("Terrain");
  AddMesh(ground, GroundMesh(*terrain));
  ground.AddComponent<physics::TerrainCollider>().SetTerrain(terrain);

  std::vector<glm::vec3> ribbon;
  // Needs the road that MakeTerrain added, as front() must not be called on an empty list. Heights
  // are read from the finished terrain, so the ribbon follows the graded ground.
  for (const glm::vec2& p : terrain->roads.front().points)
    ribbon.push_back({p.x, terrain->SurfaceHeightAt(p.x, p.y), p.y});
  engine::GameObject& road = engine::GameObject::Create("Road");
  AddMesh(road, render::MeshBuilder::RoadRibbon(ribbon, RoadWidthM, Rgb(Palette::MudRoad), 0.08f));

  engine::GameObject& pond = engine::GameObject::Create("Pond");
  auto water = std::make_shared<render::Material>(glm::vec4(1.0f, 1.0f, 1.0f, 0.8f));
  water->transparent = true;
  // At 2.2 radii the square is 39.6 m wide, so its sides run 1.8 m past the rim and leave no gap
  // between the water and the bank.
  AddMesh(pond,
          render::MeshBuilder::Plane(glm::vec2(PondRadiusM * 2.2f), 4, 4, Rgb(Palette::Water)),
          water);
  pond.transform.SetPosition({PondCentre.x, waterHeight, PondCentre.y});
}

struct Ramp {
  const char* name;
  glm::vec2 lowEndXZ;  // centre of the low edge
  glm::vec3 sizeM;     // width, thickness, length
  float pitchDeg;      // rising along +Z
};

// A static tilted box whose low edge meets the ground, so that wheels roll onto it.
void AddRamp(const physics::TerrainData& terrain, const Ramp& ramp) {
  const float pitch = glm::radians(ramp.pitchDeg);
  const float halfLength = ramp.sizeM.z * 0.5f;
  const float ground = terrain.SurfaceHeightAt(ramp.lowEndXZ.x, ramp.lowEndXZ.y);
  // Puts the low edge of the top face at ground height: up by half the length's rise, down by half
  // the tilted thickness. For the 12 m ramp at 12 degrees that is 1.25 - 0.29, so its centre sits
  // 0.95 m above the ground.
  const glm::vec3 centre{
      ramp.lowEndXZ.x,
      ground + halfLength * std::sin(pitch) - ramp.sizeM.y * 0.5f * std::cos(pitch),
      ramp.lowEndXZ.y + halfLength * std::cos(pitch)};
  engine::GameObject& object = engine::GameObject::Create(ramp.name);
  object.transform.SetPosition(centre);
  // Rotating about +X tips +Z down in this left-handed frame, so a rise is negative.
  object.transform.SetRotation(engine::EulerToQuat({-ramp.pitchDeg, 0.0f, 0.0f}));
  AddMesh(object, render::MeshBuilder::Box(ramp.sizeM, Rgb(Palette::DesertRock)));
  object.AddComponent<physics::BoxCollider>().SetSize(ramp.sizeM);
}

void AddRamps(const physics::TerrainData& terrain) {
  // All three stand within the flat pad. AddRamp samples the ground only at the low edge, so on
  // uneven ground the rest of a ramp could hang or sink.
  const Ramp ramps[] = {
      {"Gentle Ramp", {172.0f, 200.0f}, {5.0f, 0.6f, 12.0f}, 12.0f},
      // Narrow and steep: only one side of the jeep climbs it, which rolls it at speed.
      {"Kicker", {ProvingLayout::KickerX, ProvingLayout::KickerZ}, {1.6f, 0.6f, 7.0f}, 26.0f},
      {"Jump", {186.0f, 222.0f}, {6.0f, 0.6f, 8.0f}, 16.0f},
  };
  for (const Ramp& ramp : ramps) AddRamp(terrain, ramp);
}

engine::GameObject& AddGate(const physics::TerrainData& terrain) {
  const glm::vec2 at{ProvingLayout::StartX, 212.0f};
  const float ground = terrain.SurfaceHeightAt(at.x, at.y);
  engine::GameObject& gate = engine::GameObject::Create("Gate");
  // Two metres is half the box's height, so the trigger and its glass stand on the ground.
  gate.transform.SetPosition({at.x, ground + 2.0f, at.y});
  auto& trigger = gate.AddComponent<physics::BoxCollider>();
  trigger.SetSize({8.0f, 4.0f, 2.0f});
  trigger.SetTrigger(true);
  auto glass = std::make_shared<render::Material>(glm::vec4(1.0f, 1.0f, 1.0f, 0.3f));
  glass->transparent = true;
  AddMesh(gate, render::MeshBuilder::Box({8.0f, 4.0f, 2.0f}, Rgb(Palette::CoinGold)), glass);
  // At 4.2 m the 0.4 m wide posts touch the sides of the 8 m trigger. They are given a mesh but no
  // collider.
  for (const float side : {-4.2f, 4.2f}) {
    engine::GameObject& post = engine::GameObject::Create("Gate Post", &gate);
    post.transform.SetLocalPosition({side, 0.0f, 0.0f});
    AddMesh(post, render::MeshBuilder::Box({0.4f, 4.0f, 0.4f}, Rgb(Palette::PrimaryButton)));
  }
  return gate;
}

// What the proving ground drives when no vehicle file can be read: the builder's jeep, in
// the UI's colours so that it is plainly not one of the shipped ones.
VehicleDefinition BuiltInJeep() {
  VehicleDefinition jeep;
  jeep.name = "Jeep";
  jeep.parts = {
      {PartShape::Box, {1.5f, 0.8f, 4.0f}, {0.0f, 0.15f, 0.0f}, Rgb(Palette::PrimaryButton)},
      {PartShape::Box, {1.4f, 0.7f, 1.9f}, {0.0f, 0.9f, -0.4f}, Rgb(Palette::SecondaryButton)},
      {PartShape::Box, {1.7f, 0.3f, 0.2f}, {0.0f, -0.05f, 2.05f}, Rgb(0x1E1E1E)},
  };
  jeep.wheelWidthM = 0.35f;
  jeep.wheelColor = Rgb(0x1E1E1E);
  jeep.hubColor = Rgb(Palette::SecondaryButton);
  return jeep;
}

vehicle::CarController& AddJeep(const physics::TerrainData& terrain,
                                const std::filesystem::path& contentDir) {
  const float ground = terrain.SurfaceHeightAt(ProvingLayout::StartX, ProvingLayout::StartZ);
  // The first jeep of the vehicle list, from its file; the built-in one if that is missing.
  std::string error;
  const std::vector<std::string> names = LoadVehicleList(contentDir, &error);
  // An empty list skips the load, and a load that returns null ends in the same fallback.
  std::shared_ptr<const engine::Template> file =
      names.empty() ? nullptr : engine::Resources::Load("JeepsPlayers/" + names[0]);
  if (!file)
    engine::Log::Warning("Proving: no vehicle file to drive (" + error +
                         "); using the built-in jeep");
  // Whichever way it is built, the object must carry a Rigidbody and a CarController, as both are
  // used below without a check.
  engine::GameObject& jeep = file ? file->Build() : BuildVehicle(BuiltInJeep());
  jeep.name = "Jeep";
  jeep.transform.SetPosition({ProvingLayout::StartX, ground + 0.9f, ProvingLayout::StartZ});
  // Vehicles arrive held for an intro carrier; here the jeep drives from the start.
  jeep.GetComponent<physics::Rigidbody>()->SetKinematic(false);
  return *jeep.GetComponent<vehicle::CarController>();
}

ui::Text& HudText(const std::string& name, engine::GameObject& parent, glm::vec2 anchor,
                  glm::vec2 size, glm::vec2 offset, ui::TextAnchor alignment) {
  // The text sits inside a translucent panel and starts empty; the caller hands the returned text
  // to the component that is to fill it.
  ui::Image& back = ui::UiFactory::CreateImage(name + " Panel", parent, size,
                                               glm::vec4(glm::vec3(Rgb(Palette::UiPanel)), 0.6f));
  back.gameObject().GetComponent<ui::RectTransform>()->Place(anchor, size, offset);
  back.raycastTarget = false;
  ui::Text& text = ui::UiFactory::CreateText(name, back.gameObject(), "", 44.0f, alignment);
  text.gameObject().GetComponent<ui::RectTransform>()->FillParent(16.0f);
  text.color = glm::vec4(1.0f);
  text.wrap = false;
  return text;
}

void AddHud(vehicle::CarController& car, engine::GameObject& gate) {
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("Proving UI");
  engine::GameObject& controls = ui::UiFactory::CreateObject("Touch Controls", canvas.gameObject());
  controls.AddComponent<vehicle::TouchControls>().target =
      car.gameObject().GetComponent<vehicle::DrivingInput>();

  auto& hud = canvas.gameObject().AddComponent<world::ProvingHud>();
  hud.car = &car;
  hud.speed = &HudText("Speed", canvas.gameObject(), {0.0f, 1.0f}, {300.0f, 90.0f}, {48.0f, -40.0f},
                       ui::TextAnchor::MiddleCenter);
  // The watcher sits on the gate itself, beside its trigger, and is added here because its label
  // needs the canvas.
  gate.AddComponent<world::GateWatcher>().label =
      &HudText("Gate Status", canvas.gameObject(), {0.5f, 1.0f}, {560.0f, 90.0f}, {0.0f, -40.0f},
               ui::TextAnchor::MiddleCenter);

  ui::Button& reset = ui::UiFactory::CreateButton("Reset", canvas.gameObject(), "Reset",
                                                  ui::ButtonStyle::Primary, {240.0f, 120.0f});
  reset.gameObject().GetComponent<ui::RectTransform>()->Place({1.0f, 1.0f}, {240.0f, 120.0f},
                                                              {-48.0f, -40.0f});
  // The button keeps the callback, so it captures a Ref and tests it: a press after the car is
  // gone does nothing.
  engine::Ref<vehicle::CarController> target = &car;
  reset.onClick.AddListener([target] {
    if (target) target->ResetUpright();
  });
}

void AddCameraAndLight(engine::GameObject& jeep) {
  AddSkyAndSun(render::Environment::Jungle, 0.9f, glm::vec3(0.4f, -0.8f, 0.45f));

  engine::GameObject& main = engine::GameObject::Create("Main Camera");
  main.tag = "MainCamera";
  auto& camera = main.AddComponent<render::Camera>();
  camera.fieldOfView = 60.0f;
  camera.nearClipPlane = 0.3f;
  camera.farClipPlane = 400.0f;
  // Starts 6.5 m behind and 2.4 m above the jeep, which must already stand at its start position.
  main.transform.SetPosition(jeep.transform.position() + glm::vec3(0.0f, 2.4f, -6.5f));
  main.AddComponent<vehicle::FollowCamera>().SetTarget(&jeep);
}

}  // namespace

void BuildProvingScene(engine::Scene& /*scene*/, const std::filesystem::path& contentDir) {
  float waterHeight = 0.0f;
  const std::shared_ptr<const physics::TerrainData> terrain = MakeTerrain(&waterHeight);
  AddGround(terrain, waterHeight);
  AddRamps(*terrain);
  engine::GameObject& gate = AddGate(*terrain);
  vehicle::CarController& car = AddJeep(*terrain, contentDir);
  AddCameraAndLight(car.gameObject());
  AddHud(car, gate);
}

}  // namespace trailhead::content
