/*
 * Turns a level's cargo entry into scene objects parked in a row beside the start. BuildCargo has
 * PieceMesh model the kind once, shares that mesh between the pieces, and gives each its collider,
 * body, script and trigger volume. The finished pieces go into the CargoLoader's list on the
 * group. Model, collider and spacing take their measures from the same CargoPieceSize, so a
 * changed size carries through to them.
 */
#include "content/level_cargo.h"

#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "mission/cargo_loader.h"
#include "mission/item_script.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"

namespace trailhead::content {
namespace {

using render::MeshBuilder;
using render::Palette;
using render::Rgb;

// The same for each kind, whatever its size.
constexpr float PieceMassKg = 20.0f;
// High grip against the bed, so that braking and cornering on the road do not slide it off;
// a roll or a hard crash still does.
constexpr physics::PhysicMaterial CargoSurface{1.4f, 0.0f};

// Rotates first and then moves, so `position` is where the part's origin ends up, unaffected by
// the angles.
glm::mat4 At(const glm::vec3& position, const glm::vec3& eulerDeg = glm::vec3(0.0f)) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  return m * glm::mat4_cast(engine::EulerToQuat(eulerDeg));
}

// Models one piece about its centre, which BuildCargo relies on when it sets the piece half its
// height above the ground. A kind without a case here would come out as an empty mesh.
render::Mesh PieceMesh(mission::DeliveryItem kind) {
  const glm::vec3 s = mission::CargoPieceSize(kind);
  render::Mesh mesh;
  switch (kind) {
    case mission::DeliveryItem::Barrel: {
      // Round, so the width s.x sets the diameter and s.z plays no part. The two hoops are
      // slightly wider than the body, which keeps them visible.
      mesh = MeshBuilder::Cylinder(s.x * 0.5f, s.y, 10, Rgb(Palette::MudRoad));
      for (const float y : {-0.3f, 0.3f})
        MeshBuilder::Append(mesh, MeshBuilder::Cylinder(s.x * 0.52f, 0.05f, 10, Rgb(0x3A2A1C)),
                            At({0.0f, y * s.y, 0.0f}));
      break;
    }
    case mission::DeliveryItem::Drum: {
      mesh = MeshBuilder::Cylinder(s.x * 0.5f, s.y, 10, Rgb(Palette::Danger));
      // The band's radius is 0.51 of the width against the body's 0.5; at equal radii the two
      // surfaces would flicker.
      MeshBuilder::Append(mesh, MeshBuilder::Cylinder(s.x * 0.51f, 0.08f, 10, Rgb(0xF2F2F2)),
                          glm::mat4(1.0f));
      break;
    }
    case mission::DeliveryItem::RiceBag: {
      mesh = MeshBuilder::Box(s, Rgb(0xE8DCC0));
      MeshBuilder::Append(mesh, MeshBuilder::Box({s.x * 0.3f, 0.06f, s.z * 0.3f}, Rgb(0xB89A6A)),
                          At({0.0f, s.y * 0.5f, 0.0f}));
      break;
    }
    case mission::DeliveryItem::Wood: {
      // Log radius. Three logs lie below and two above, over the gaps: with s.y at 1 m the radius
      // is 0.27, the lower ones sit at z -0.51, 0 and 0.51 and the upper at -0.26 and 0.26. The
      // quarter turn about z lays the upright cylinders along x.
      const float r = s.y * 0.27f;
      const glm::vec3 logs[] = {{0.0f, -r, -r * 1.9f},
                                {0.0f, -r, 0.0f},
                                {0.0f, -r, r * 1.9f},
                                {0.0f, r * 0.75f, -r * 0.95f},
                                {0.0f, r * 0.75f, r * 0.95f}};
      for (const glm::vec3& log : logs)
        MeshBuilder::Append(mesh, MeshBuilder::Cylinder(r, s.x, 7, Rgb(Palette::DesertRock)),
                            At(log, {0.0f, 0.0f, 90.0f}));
      break;
    }
    case mission::DeliveryItem::Box: {
      mesh = MeshBuilder::Box(s, Rgb(0xB5834F));
      // The straps are 2 cm larger than the box overall, so they stand 1 cm proud of each side.
      for (const float y : {-0.35f, 0.35f})
        MeshBuilder::Append(mesh,
                            MeshBuilder::Box({s.x + 0.02f, 0.06f, s.z + 0.02f}, Rgb(0x7A5230)),
                            At({0.0f, y * s.y, 0.0f}));
      break;
    }
  }
  mesh.MarkChanged();
  return mesh;
}

}  // namespace

// A count of zero still yields the group and its loader, with an empty list. The loader keeps a
// pointer to `startPos`.
engine::GameObject& BuildCargo(const LevelCargo& cargo, engine::GameObject& parent,
                               engine::GameObject& startPos, const physics::TerrainData& terrain) {
  engine::GameObject& group = engine::GameObject::Create("Cargo", &parent);
  auto& loader = group.AddComponent<mission::CargoLoader>();
  loader.startPos = &startPos;
  const glm::vec3 size = mission::CargoPieceSize(cargo.kind);
  // Built once; the pieces share it as const, so changing it for one would change the others.
  const auto mesh = std::make_shared<const render::Mesh>(PieceMesh(cargo.kind));
  // Parked in a row beside the start, on the ground, until the jeep is there to take them.
  const glm::vec3 right = startPos.transform.right();
  const glm::vec3 forward = startPos.transform.forward();
  // The row is centred level with the start, 4.5 m to its right. Three pieces 1 m long stand at
  // -1.3, 0 and 1.3 m along its forward direction, 0.3 m apart.
  for (int i = 0; i < cargo.count; ++i) {
    const std::string name = std::string(DeliveryItemName(cargo.kind)) + " " + std::to_string(i);
    engine::GameObject& piece = engine::GameObject::Create(name, &group);
    glm::vec3 at = startPos.transform.position() + right * 4.5f +
                   forward * ((static_cast<float>(i) - 0.5f * static_cast<float>(cargo.count - 1)) *
                              (size.z + 0.3f));
    // Read from the ground under this very piece, since the row may cross a slope. The 2 cm keep
    // the box from starting in contact with the ground.
    at.y = terrain.SurfaceHeightAt(at.x, at.z) + size.y * 0.5f + 0.02f;
    piece.transform.SetPositionAndRotation(at, startPos.transform.rotation());
    engine::GameObject& model = engine::GameObject::Create("Model", &piece);
    model.AddComponent<render::MeshRenderer>(mesh, nullptr);
    auto& solid = piece.AddComponent<physics::BoxCollider>();
    solid.SetSize(size);
    solid.SetMaterial(CargoSurface);
    auto& body = piece.AddComponent<physics::Rigidbody>();
    body.SetMass(PieceMassKg);
    // Keeps gravity and knocks from moving the piece while it is parked.
    body.SetKinematic(true);
    piece.AddComponent<mission::ItemScript>().kind = cargo.kind;
    engine::GameObject& volumeObject = engine::GameObject::Create("Volume", &piece);
    auto& volume = volumeObject.AddComponent<physics::BoxCollider>();
    volume.SetTrigger(true);
    mission::CargoLoader::FitVolume(volume, size, 0.0f);
    // Switched off, so that a parked piece sets off no trigger.
    volume.SetEnabled(false);
    loader.pieces.emplace_back(&piece);
  }
  return group;
}

}  // namespace trailhead::content
