#include "content/intro_carriers.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"
#include "world/ai_ship.h"

namespace trailhead::content {
namespace {

using render::Mesh;
using render::MeshBuilder;
using render::Palette;
using render::Rgb;

// The carriers are modelled around the rider: its origin rides 1.2 m above the carrier's,
// and a jeep's wheels hang 0.7 to 0.9 m below its origin, so the deck top is at 0.4 m.
constexpr float DeckTopM = world::AIShip::RideHeightM - 0.8f;

// Ride tuning, checked on the default paths at 60 frames a second: about 8 s for the ferry's
// 77 m and 7.5 s for the transporter's 87 m.
constexpr float FerrySpeed = 8.0f;
constexpr float FerryRotSpeed = 2.5f;
constexpr float TransporterSpeed = 10.0f;
constexpr float TransporterRotSpeed = 3.0f;

glm::mat4 Pose(const glm::vec3& at, const glm::vec3& eulerDeg = glm::vec3(0.0f)) {
  return glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(engine::EulerToQuat(eulerDeg));
}

void AddBox(Mesh& mesh, const glm::vec3& size, const glm::vec3& at, const glm::vec4& color,
            const glm::vec3& eulerDeg = glm::vec3(0.0f)) {
  MeshBuilder::Append(mesh, MeshBuilder::Box(size, color), Pose(at, eulerDeg));
}

// A wheel turning about X, with its hub.
void AddWheel(Mesh& mesh, float radius, float width, const glm::vec3& at) {
  const glm::mat4 pose = Pose(at, {0.0f, 0.0f, 90.0f});
  MeshBuilder::Append(mesh, MeshBuilder::Cylinder(radius, width, 10, Rgb(Palette::UiPanel)), pose);
  MeshBuilder::Append(
      mesh, MeshBuilder::Cylinder(radius * 0.5f, width + 0.04f, 6, Rgb(Palette::IceRock)), pose);
}

// --- The river ferry: two pontoons under a plank deck, rails, a wheelhouse with a flag. ---

void AddPontoon(Mesh& mesh, float x) {
  const glm::vec4 steel = Rgb(Palette::SecondaryButton);
  MeshBuilder::Append(mesh, MeshBuilder::Cylinder(0.55f, 8.4f, 8, steel),
                      Pose({x, -0.15f, 0.0f}, {90.0f, 0.0f, 0.0f}));
  // Pointed ends, so the hull reads as a boat from the follow camera.
  MeshBuilder::Append(mesh, MeshBuilder::Cone(0.55f, 1.1f, 8, steel),
                      Pose({x, -0.15f, 4.75f}, {90.0f, 0.0f, 0.0f}));
  MeshBuilder::Append(mesh, MeshBuilder::Cone(0.55f, 1.1f, 8, steel),
                      Pose({x, -0.15f, -4.75f}, {-90.0f, 0.0f, 0.0f}));
  // A red band along the outer side, just above the water line.
  const float outside = x < 0.0f ? -0.52f : 0.52f;
  AddBox(mesh, {0.06f, 0.2f, 8.4f}, {x + outside, 0.02f, 0.0f}, Rgb(Palette::Danger));
}

void AddRail(Mesh& mesh, float x, float fromZ, float toZ) {
  const glm::vec4 yellow = Rgb(Palette::CoinGold);
  const float top = DeckTopM + 0.9f;
  AddBox(mesh, {0.08f, 0.08f, toZ - fromZ}, {x, top, (fromZ + toZ) * 0.5f}, yellow);
  AddBox(mesh, {0.06f, 0.06f, toZ - fromZ}, {x, DeckTopM + 0.45f, (fromZ + toZ) * 0.5f}, yellow);
  for (float z = fromZ; z <= toZ + 0.01f; z += (toZ - fromZ) / 5.0f)
    AddBox(mesh, {0.08f, 0.9f, 0.08f}, {x, DeckTopM + 0.45f, z}, yellow);
}

Mesh FerryModel() {
  Mesh mesh;
  AddPontoon(mesh, -1.9f);
  AddPontoon(mesh, 1.9f);
  const float halfWidth = 2.7f;
  const float halfLength = 4.7f;
  // The frame between the pontoons and the plank deck on it.
  AddBox(mesh, {halfWidth * 2.0f, 0.25f, halfLength * 2.0f}, {0.0f, DeckTopM - 0.32f, 0.0f},
         Rgb(Palette::SecondaryButton));
  AddBox(mesh, {halfWidth * 2.0f, 0.2f, halfLength * 2.0f}, {0.0f, DeckTopM - 0.1f, 0.0f},
         Rgb(Palette::MudRoad));
  for (float x = -2.2f; x <= 2.21f; x += 1.1f)
    AddBox(mesh, {0.12f, 0.02f, halfLength * 2.0f}, {x, DeckTopM, 0.0f}, Rgb(Palette::DesertRock));
  // Loading ramps, raised for the crossing.
  for (const float end : {1.0f, -1.0f}) {
    AddBox(mesh, {3.2f, 0.12f, 1.5f}, {0.0f, DeckTopM + 0.3f, end * (halfLength + 0.6f)},
           Rgb(Palette::SecondaryButton), {-end * 28.0f, 0.0f, 0.0f});
  }
  AddRail(mesh, -halfWidth + 0.05f, -halfLength + 0.6f, halfLength - 0.6f);
  AddRail(mesh, halfWidth - 0.05f, -halfLength + 0.6f, 1.4f);

  // The wheelhouse stands at the front right, clear of the widest jeep and of the follow
  // camera's view past it.
  const glm::vec3 house{2.1f, DeckTopM + 1.0f, 2.7f};
  AddBox(mesh, {1.1f, 2.0f, 2.0f}, house, Rgb(Palette::Snow));
  AddBox(mesh, {1.35f, 0.14f, 2.3f}, house + glm::vec3(0.0f, 1.07f, 0.0f),
         Rgb(Palette::SecondaryButton));
  AddBox(mesh, {0.9f, 0.55f, 0.04f}, house + glm::vec3(0.0f, 0.45f, 1.0f), Rgb(Palette::UiPanel));
  AddBox(mesh, {0.04f, 0.55f, 1.5f}, house + glm::vec3(-0.55f, 0.45f, 0.0f), Rgb(Palette::UiPanel));
  AddBox(mesh, {0.04f, 0.55f, 1.5f}, house + glm::vec3(0.55f, 0.45f, 0.0f), Rgb(Palette::UiPanel));
  // The flag on a pole above the roof, flying aft.
  AddBox(mesh, {0.06f, 1.5f, 0.06f}, house + glm::vec3(0.3f, 1.85f, -0.6f),
         Rgb(Palette::SecondaryButton));
  AddBox(mesh, {0.03f, 0.5f, 0.85f}, house + glm::vec3(0.3f, 2.3f, -1.05f), Rgb(Palette::Danger));
  return mesh;
}

// --- The transporter: a cab-over tractor pulling a low-bed trailer. ---

struct TruckColors {
  glm::vec4 cab;
  glm::vec4 trim;  // dust or snow on the lower cab, the fenders and the deck edges
  bool snowRoof;
};

void AddCab(Mesh& mesh, const TruckColors& colors) {
  const glm::vec4 dark = Rgb(Palette::UiPanel);
  // Tractor frame, cab, windscreen, bumper and lights.
  AddBox(mesh, {2.2f, 0.4f, 5.2f}, {0.0f, 0.85f, 6.0f}, dark);
  const glm::vec3 cab{0.0f, 2.25f, 7.35f};
  AddBox(mesh, {2.5f, 2.2f, 2.1f}, cab, colors.cab);
  AddBox(mesh, {2.52f, 0.5f, 2.12f}, cab + glm::vec3(0.0f, -0.85f, 0.0f), colors.trim);
  AddBox(mesh, {2.2f, 0.85f, 0.05f}, cab + glm::vec3(0.0f, 0.45f, 1.06f), dark);
  AddBox(mesh, {0.05f, 0.7f, 1.0f}, cab + glm::vec3(-1.26f, 0.5f, 0.35f), dark);
  AddBox(mesh, {0.05f, 0.7f, 1.0f}, cab + glm::vec3(1.26f, 0.5f, 0.35f), dark);
  AddBox(mesh, {2.6f, 0.35f, 0.25f}, {0.0f, 0.8f, 8.45f}, Rgb(Palette::SecondaryButton));
  for (const float x : {-0.95f, 0.95f})
    AddBox(mesh, {0.4f, 0.22f, 0.06f}, {x, 1.3f, 8.42f}, Rgb(Palette::CoinGold));
  MeshBuilder::Append(mesh, MeshBuilder::Cylinder(0.09f, 1.8f, 6, dark),
                      Pose(cab + glm::vec3(1.05f, 1.2f, -1.2f)));
  if (colors.snowRoof) {
    AddBox(mesh, {2.56f, 0.2f, 2.16f}, cab + glm::vec3(0.0f, 1.2f, 0.0f), Rgb(Palette::Snow));
    AddBox(mesh, {2.0f, 0.12f, 1.6f}, cab + glm::vec3(-0.1f, 1.36f, -0.1f),
           Rgb(Palette::SnowShade));
  } else {
    AddBox(mesh, {2.5f, 0.1f, 2.1f}, cab + glm::vec3(0.0f, 1.15f, 0.0f), dark);
  }
  for (const float z : {7.55f, 4.9f}) {
    for (const float x : {-1.05f, 1.05f}) AddWheel(mesh, 0.52f, 0.42f, {x, 0.52f, z});
  }
}

void AddTrailer(Mesh& mesh, const TruckColors& colors) {
  const glm::vec4 steel = Rgb(Palette::SecondaryButton);
  // The low deck the jeep stands on, with beams in the cab's colour along its sides.
  AddBox(mesh, {2.7f, 0.22f, 6.2f}, {0.0f, DeckTopM - 0.11f, 0.0f}, steel);
  for (const float x : {-1.42f, 1.42f}) {
    AddBox(mesh, {0.16f, 0.34f, 6.2f}, {x, DeckTopM - 0.05f, 0.0f}, colors.cab);
    AddBox(mesh, {0.17f, 0.06f, 6.2f}, {x, DeckTopM + 0.14f, 0.0f}, colors.trim);
  }
  // The gooseneck up to the tractor.
  AddBox(mesh, {2.4f, 0.36f, 1.8f}, {0.0f, 0.82f, 3.55f}, steel, {-32.0f, 0.0f, 0.0f});
  AddBox(mesh, {2.4f, 0.36f, 2.4f}, {0.0f, 1.28f, 5.3f}, steel);
  // The rear bogie, its fenders and the ramps stowed on it (standing, they would block the
  // follow camera's view of the jeep).
  AddBox(mesh, {2.6f, 0.5f, 0.5f}, {0.0f, 0.6f, -3.3f}, steel);
  AddBox(mesh, {2.3f, 0.3f, 2.3f}, {0.0f, 1.0f, -4.4f}, steel);
  for (const float x : {-1.05f, 1.05f}) {
    for (const float z : {-3.95f, -4.9f}) AddWheel(mesh, 0.42f, 0.38f, {x, 0.42f, z});
    AddBox(mesh, {0.5f, 0.08f, 2.2f}, {x, 0.95f, -4.42f}, colors.trim);
    AddBox(mesh, {0.55f, 0.08f, 2.0f}, {x * 0.8f, 1.22f, -4.6f}, steel, {-6.0f, 0.0f, 0.0f});
  }
}

Mesh TransporterModel(const TruckColors& colors) {
  Mesh mesh;
  AddCab(mesh, colors);
  AddTrailer(mesh, colors);
  return mesh;
}

// --- Paths ---

glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                     const glm::vec3& p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// The curve through every control point, finely sampled.
std::vector<glm::vec3> Curve(const std::vector<glm::vec3>& controls) {
  constexpr int StepsPerSpan = 64;
  std::vector<glm::vec3> curve{controls.front()};
  const auto last = static_cast<int>(controls.size()) - 1;
  for (int i = 0; i < last; ++i) {
    const glm::vec3& p0 = controls[static_cast<std::size_t>(std::max(i - 1, 0))];
    const glm::vec3& p1 = controls[static_cast<std::size_t>(i)];
    const glm::vec3& p2 = controls[static_cast<std::size_t>(i + 1)];
    const glm::vec3& p3 = controls[static_cast<std::size_t>(std::min(i + 2, last))];
    for (int s = 1; s <= StepsPerSpan; ++s)
      curve.push_back(CatmullRom(p0, p1, p2, p3, static_cast<float>(s) / StepsPerSpan));
  }
  return curve;
}

// Points every `spacing` metres along a polyline, both ends included.
std::vector<glm::vec3> Resample(const std::vector<glm::vec3>& line, float spacing) {
  std::vector<glm::vec3> points{line.front()};
  float carried = 0.0f;  // metres since the last point
  for (std::size_t i = 1; i < line.size(); ++i) {
    const glm::vec3 a = line[i - 1];
    const float length = glm::distance(a, line[i]);
    float along = spacing - carried;
    while (along <= length) {
      points.push_back(glm::mix(a, line[i], along / length));
      along += spacing;
    }
    carried = length - (along - spacing);
  }
  if (glm::distance(points.back(), line.back()) > spacing * 0.25f) {
    points.push_back(line.back());
  } else {
    points.back() = line.back();
  }
  return points;
}

struct SetupDesign {
  const char* groupName;
  const char* carrierName;
  std::vector<glm::vec3> path;
  float speed;
  float rotSpeed;
};

SetupDesign DesignOf(render::Environment mode) {
  switch (mode) {
    case render::Environment::Jungle:
      // Down a lazily bending river.
      return {"StartScens",
              "Ferry",
              {{0, 0, 0}, {0, 0, 16}, {7, 0, 36}, {3, 0, 56}, {-4, 0, 75}},
              FerrySpeed,
              FerryRotSpeed};
    case render::Environment::Desert:
      return {"StartScens2",
              "Transporter",
              {{0, 0, 0}, {0, 0, 20}, {-9, 0, 41}, {-11, 0, 63}, {-5, 0, 85}},
              TransporterSpeed,
              TransporterRotSpeed};
    case render::Environment::Snow:
      break;
  }
  return {"StartScens3",
          "Transporter",
          {{0, 0, 0}, {0, 0, 20}, {9, 0, 41}, {11, 0, 63}, {5, 0, 85}},
          TransporterSpeed,
          TransporterRotSpeed};
}

Mesh CarrierModel(render::Environment mode) {
  switch (mode) {
    case render::Environment::Jungle:
      return FerryModel();
    case render::Environment::Desert:
      return TransporterModel({glm::mix(Rgb(Palette::PrimaryButton), Rgb(Palette::Sand), 0.3f),
                               Rgb(Palette::SandDark), false});
    case render::Environment::Snow:
      break;
  }
  return TransporterModel({Rgb(Palette::Danger), Rgb(Palette::SnowShade), true});
}

}  // namespace

engine::GameObject& BuildWaypointPath(const std::string& name, engine::GameObject* parent,
                                      const std::vector<glm::vec3>& controlPoints) {
  engine::GameObject& path = engine::GameObject::Create(name, parent);
  if (controlPoints.size() < 2) return path;
  const std::vector<glm::vec3> points = Resample(Curve(controlPoints), IntroWaypointSpacingM);
  for (std::size_t i = 0; i < points.size(); ++i) {
    engine::GameObject& point =
        engine::GameObject::Create("Waypoint " + std::to_string(i + 1), &path);
    point.transform.SetLocalPosition(points[i]);
  }
  return path;
}

engine::GameObject& BuildIntroSetup(render::Environment mode) {
  const SetupDesign design = DesignOf(mode);
  engine::GameObject& group = engine::GameObject::Create(design.groupName);
  // Inactive before anything is added, so the carrier wakes only when the mission shows it.
  group.SetActive(false);

  engine::GameObject& carrier = engine::GameObject::Create(design.carrierName, &group);
  carrier.AddComponent<render::MeshRenderer>(std::make_shared<const Mesh>(CarrierModel(mode)),
                                             nullptr);
  engine::GameObject& path = BuildWaypointPath("Waypoints", &group, design.path);
  // Standing at the start of its path, facing along it.
  carrier.transform.SetLocalPosition(design.path.front());
  carrier.transform.LookAt(path.transform.GetChild(1)->position());

  auto& ship = carrier.AddComponent<world::AIShip>();
  ship.defaultWaypoints = &path;
  ship.speed = design.speed;
  ship.rotSpeed = design.rotSpeed;
  return group;
}

}  // namespace trailhead::content
