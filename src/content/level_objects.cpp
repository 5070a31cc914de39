/*
 * Turns the level's definitions into game objects under `parent_`: water, checkpoints, gates,
 * props, walkers, fences, bridges, the parking bay and the set-piece behind it. Local helpers
 * first build plain meshes in an object's own frame; the methods then set objects at heights read
 * from the terrain and hang meshes, colliders and behaviours on them. Heights are read once, while
 * building, so the terrain must have its final shape before these calls. The kind of collider
 * matters throughout: triggers report the jeep, static boxes also steer the route planner, and
 * kinematic bodies push without blocking routes.
 */
#include "content/level_objects.h"

#include "content/intro_carriers.h"
#include "content/level_destination.h"
#include "content/level_ground.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "content/level_terrain.h"
#include "mission/door_anim.h"
#include "platform/nav/path_follower.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"
#include "world/police_hit_detect.h"
#include "world/police_man_walker.h"
#include "world/policeman_model.h"
#include "world/prop_script.h"

namespace trailhead::content {
namespace {

using render::MeshBuilder;
using render::Palette;
using render::Rgb;

// Where a reset sets the jeep down: clear of the ground, so that it drops onto its wheels.
constexpr float RespawnLiftM = 0.6f;
// The road's surface lies this far above the ground it is laid on (and its ruts a little more).
constexpr float BayOnRoadLiftM = 0.14f;
// Props and pedestrians react to the jeep alone, so their triggers skip the pairs of every
// other moving thing; the vehicle templates leave the jeep on the default layer.
constexpr unsigned VehicleLayers = 1u << physics::Layers::Default;
// Colours by role, shared by arches, gates, signs, fence trims and bridge rails, so a change here
// restyles them together.
constexpr std::uint32_t Post = Palette::PrimaryButton;
constexpr std::uint32_t Beam = Palette::SecondaryButton;
constexpr std::uint32_t Marking = 0xF2F2F2;

// The translation stands on the left, so a part is first turned about its own centre and then
// moved; the other order would swing its offset round as well.
glm::mat4 At(const glm::vec3& position, const glm::vec3& eulerDeg = glm::vec3(0.0f)) {
  return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(engine::EulerToQuat(eulerDeg));
}

// Takes the mesh over, so callers finish appending first. A null material is handed on to the
// renderer as it is.
void AddMesh(engine::GameObject& object, render::Mesh mesh,
             std::shared_ptr<render::Material> material = nullptr) {
  // Must come before the move: from there on the mesh is shared as const and can no longer be
  // marked.
  mesh.MarkChanged();
  object.AddComponent<render::MeshRenderer>(std::make_shared<const render::Mesh>(std::move(mesh)),
                                            std::move(material));
}

// The pick-up glow and the bay's fill both pass 1 here and carry their see-through share, 0.35, in
// the mesh's colour instead.
std::shared_ptr<render::Material> Translucent(float alpha) {
  auto material = std::make_shared<render::Material>(glm::vec4(1.0f, 1.0f, 1.0f, alpha));
  material->transparent = true;
  material->lit = false;
  return material;
}

// A trigger box whose bottom lies half a metre under the ground and whose top is `size.y`
// above it, on an object standing `lift` metres above the ground.
physics::BoxCollider& GroundTrigger(engine::GameObject& object, const glm::vec3& size, float lift) {
  auto& box = object.AddComponent<physics::BoxCollider>();
  box.SetTrigger(true);
  box.SetSize({size.x, size.y + 0.5f, size.z});
  // `lift` must be the one the object was placed with. With size.y 3 and lift 0.6 the box is 3.5
  // high and centred at 0.65, so it spans -1.1 to 2.4 in the object's frame, which is -0.5 to 3
  // above the ground.
  box.SetCenter({0.0f, -lift + 0.5f * (size.y - 0.5f), 0.0f});
  return box;
}

// A rectangle outline painted on the ground, `y` above the object's origin.
render::Mesh Outline(float width, float depth, float y, float line, const glm::vec4& color) {
  render::Mesh mesh;
  for (const float side : {-1.0f, 1.0f}) {
    MeshBuilder::Append(mesh, MeshBuilder::Box({line, 0.06f, depth}, color),
                        At({side * (width - line) * 0.5f, y, 0.0f}));
    MeshBuilder::Append(mesh, MeshBuilder::Box({width, 0.06f, line}, color),
                        At({0.0f, y, side * (depth - line) * 0.5f}));
  }
  return mesh;
}

render::Mesh ArrowMesh() {
  render::Mesh mesh = MeshBuilder::Box({0.6f, 0.35f, 2.2f}, Rgb(Palette::CoinGold));
  // The head is turned to lie along z and spans 1.05 to 2.45, so it covers the shaft's end at 1.1
  // and leaves no gap.
  MeshBuilder::Append(mesh, MeshBuilder::Cone(0.9f, 1.4f, 4, Rgb(Palette::PrimaryButton)),
                      At({0.0f, 0.0f, 1.75f}, {90.0f, 0.0f, 0.0f}));
  return mesh;
}

// The origin is the board's centre, and the legs end 3 m below it (-1.9 - 1.1), so the content
// offset has to supply that height for the sign to stand on the ground. Board, face and chevron
// grow thicker in turn, 0.16, 0.2 and 0.24, so that the inner ones show on both sides.
render::Mesh SignMesh() {
  render::Mesh mesh = MeshBuilder::Box({3.4f, 1.7f, 0.16f}, Rgb(Beam));
  MeshBuilder::Append(mesh, MeshBuilder::Box({3.0f, 1.3f, 0.2f}, Rgb(Palette::PrimaryButton)),
                      glm::mat4(1.0f));
  // A white chevron pointing the way along the sign's right.
  MeshBuilder::Append(mesh, MeshBuilder::Box({1.2f, 0.26f, 0.24f}, Rgb(Marking)),
                      At({0.2f, 0.25f, 0.0f}, {0.0f, 0.0f, -30.0f}));
  MeshBuilder::Append(mesh, MeshBuilder::Box({1.2f, 0.26f, 0.24f}, Rgb(Marking)),
                      At({0.2f, -0.25f, 0.0f}, {0.0f, 0.0f, 30.0f}));
  for (const float side : {-1.3f, 1.3f})
    MeshBuilder::Append(mesh, MeshBuilder::Box({0.16f, 2.2f, 0.16f}, Rgb(Beam)),
                        At({side, -1.9f, 0.05f}));
  return mesh;
}

// Posts stand half a metre outside the trigger's sides, and the beam at least 4.5 m up however low
// the box is. A box 6 wide and 3 high gives posts at 3.5 and a height of 4.5. `lift` is taken off
// again so that the feet reach the ground under a raised object. The arch is a look alone, without
// colliders.
render::Mesh ArchMesh(const glm::vec3& size, float lift) {
  const float half = size.x * 0.5f + 0.5f;
  const float height = std::max(size.y, 3.5f) + 1.0f;
  render::Mesh mesh;
  for (const float side : {-half, half})
    MeshBuilder::Append(mesh, MeshBuilder::Box({0.4f, height, 0.4f}, Rgb(Post)),
                        At({side, -lift + height * 0.5f, 0.0f}));
  MeshBuilder::Append(mesh, MeshBuilder::Box({half * 2.0f + 0.6f, 0.5f, 0.5f}, Rgb(Beam)),
                      At({0.0f, -lift + height, 0.0f}));
  MeshBuilder::Append(mesh, MeshBuilder::Box({half * 1.2f, 0.7f, 0.12f}, Rgb(Palette::Success)),
                      At({0.0f, -lift + height - 0.7f, 0.0f}));
  return mesh;
}

constexpr std::uint32_t ConeOrange = 0xF26A1B;
constexpr std::uint32_t BarrelBlue = 0x2F5D8C;
constexpr std::uint32_t CrateWood = 0xA8743F;
constexpr std::uint32_t CrateSlat = 0x7A5230;

// A prop's look and the box its colliders fill, base on the ground at the origin.
struct PropShape {
  render::Mesh mesh;
  glm::vec3 sizeM{1.0f};
};

PropShape ConeShape() {
  render::Mesh mesh;
  MeshBuilder::Append(mesh, MeshBuilder::Box({0.6f, 0.06f, 0.6f}, Rgb(Palette::SecondaryButton)),
                      At({0.0f, 0.03f, 0.0f}));
  // The centre, 0.435, is the slab's 0.06 plus half of the cone's 0.75, so the cone stands on the
  // slab.
  MeshBuilder::Append(mesh, MeshBuilder::Cone(0.26f, 0.75f, 10, Rgb(ConeOrange)),
                      At({0.0f, 0.435f, 0.0f}));
  // At the band's foot, 0.35 up, the cone's radius is about 0.16, so a band of 0.17 stays outside
  // it all the way round.
  MeshBuilder::Append(mesh, MeshBuilder::Cylinder(0.17f, 0.1f, 10, Rgb(Marking)),
                      At({0.0f, 0.4f, 0.0f}));
  return {std::move(mesh), {0.6f, 0.8f, 0.6f}};
}

// Built about the barrel's middle, then lifted by half its height in one go. The hoop heights are
// measured from the ground, hence the 0.45 taken off them.
PropShape BarrelShape() {
  render::Mesh mesh = MeshBuilder::Cylinder(0.3f, 0.9f, 12, Rgb(BarrelBlue));
  for (const float y : {0.22f, 0.68f})
    MeshBuilder::Append(mesh,
                        MeshBuilder::Cylinder(0.31f, 0.05f, 12, Rgb(Palette::SecondaryButton)),
                        At({0.0f, y - 0.45f, 0.0f}));
  render::Mesh placed;
  MeshBuilder::Append(placed, mesh, At({0.0f, 0.45f, 0.0f}));
  return {std::move(placed), {0.6f, 0.9f, 0.6f}};
}

PropShape CrateShape() {
  render::Mesh mesh;
  MeshBuilder::Append(mesh, MeshBuilder::Box({0.9f, 0.9f, 0.9f}, Rgb(CrateWood)),
                      At({0.0f, 0.45f, 0.0f}));
  // The slats stand 2 cm proud of each side face so that they are seen; the collider size leaves
  // them out.
  for (const float y : {0.12f, 0.78f})
    MeshBuilder::Append(mesh, MeshBuilder::Box({0.94f, 0.12f, 0.94f}, Rgb(CrateSlat)),
                        At({0.0f, y, 0.0f}));
  return {std::move(mesh), {0.9f, 0.9f, 0.9f}};
}

PropShape FenceShape() {
  render::Mesh mesh;
  for (const float x : {-1.1f, 1.1f})
    MeshBuilder::Append(mesh, MeshBuilder::Box({0.12f, 1.1f, 0.12f}, Rgb(CrateSlat)),
                        At({x, 0.55f, 0.0f}));
  for (const float y : {0.4f, 0.85f})
    MeshBuilder::Append(mesh, MeshBuilder::Box({2.4f, 0.16f, 0.06f}, Rgb(Marking)),
                        At({0.0f, y, 0.0f}));
  // A centimetre thicker than the rail it sits on, so that the red shows on both faces instead of
  // sharing the rail's surface.
  MeshBuilder::Append(mesh, MeshBuilder::Box({0.5f, 0.16f, 0.07f}, Rgb(Palette::Danger)),
                      At({0.0f, 0.85f, 0.0f}));
  return {std::move(mesh), {2.4f, 1.1f, 0.2f}};
}

PropShape ShapeOf(PropKind kind) {
  switch (kind) {
    case PropKind::Barrel:
      return BarrelShape();
    case PropKind::Cone:
      return ConeShape();
    case PropKind::Crate:
      return CrateShape();
    case PropKind::Fence:
      return FenceShape();
  }
  // A value outside the listed kinds becomes a cone.
  return ConeShape();
}

// Points along a path every `stepM`, so that a straight walk between them follows the ground.
std::vector<glm::vec2> Densified(const std::vector<glm::vec2>& points, bool closed, float stepM) {
  std::vector<glm::vec2> dense;
  // An open path needs at least one point, since the count is unsigned and the last point is read
  // below. A closed one has an extra segment leading back to its start.
  const std::size_t segments = closed ? points.size() : points.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const glm::vec2 from = points[i];
    const glm::vec2 to = points[(i + 1) % points.size()];
    // Rounded up, so that steps are never longer than `stepM`: points 5 m apart with a step of 2
    // give 3 steps of 1.67 m. The minimum of 1 keeps a repeated point from dividing by zero.
    const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(to - from) / stepM)));
    // A segment leaves out its end, which the next one adds as its start, so corners aren't
    // doubled.
    for (int s = 0; s < steps; ++s)
      dense.push_back(glm::mix(from, to, static_cast<float>(s) / static_cast<float>(steps)));
  }
  // No segment follows the last one of an open path, so its end is added here.
  if (!closed) dense.push_back(points.back());
  return dense;
}

}  // namespace

// Opening can switch at once, since the slide begins at the closed place. Closing has no clip of
// its own: the way back to the still state is given the same `seconds`. `seconds` must be above
// zero, as the slide divides by it.
engine::AnimatorController SlidingDoorController(float travelM, float seconds) {
  engine::AnimatorController controller;
  controller.AddParameter("open", engine::AnimatorParameterType::Bool);
  controller.AddState("Closed", engine::ProceduralClips::Still());
  // Sideways and a little back, so that the open leaf stands clear behind its fence.
  const engine::ProceduralClip slide{
      seconds, false, [travelM, seconds](float time, engine::Pose& pose) {
        // Clamped, so that the leaf stays fully open once the slide is over.
        const float t = std::clamp(time / seconds, 0.0f, 1.0f);
        // Smoothstep: slow at both ends. With 0.8 s, the leaf has gone 16% of its way after 0.2 s
        // and half of it after 0.4 s.
        const float eased = t * t * (3.0f - 2.0f * t);
        // "Door" has to stay the name of the leaf that `LevelObjects::Door` creates under the
        // gate.
        pose.Translate("Door", glm::vec3(travelM, 0.0f, 0.6f) * eased);
      }};
  controller.AddState("Open", slide);
  controller.AddTransition({"Closed", "Open", {engine::AnimatorCondition::IfTrue("open")}, 0.0f});
  controller.AddTransition(
      {"Open", "Closed", {engine::AnimatorCondition::IfFalse("open")}, seconds});
  return controller;
}

// The second part of `xzM` is the world's z. The pose's pitch is applied too, so methods whose
// object must stand upright set a rotation with yaw alone afterwards.
engine::GameObject& LevelObjects::Place(const std::string& name, const LevelPose& pose,
                                        float lift) {
  engine::GameObject& object = engine::GameObject::Create(name, &parent_);
  const float ground = StandingHeight(terrain_, pose.xzM);
  object.transform.SetPositionAndRotation({pose.xzM.x, ground + lift, pose.xzM.y},
                                          engine::EulerToQuat({pose.pitchDeg, pose.yawDeg, 0.0f}));
  return object;
}

engine::GameObject& LevelObjects::Pose(const std::string& name, const LevelPose& pose) {
  return Place(name, pose, pose.heightM);
}

engine::GameObject& LevelObjects::IntroPath(const std::vector<glm::vec2>& points) {
  std::vector<glm::vec3> at;
  for (const glm::vec2& p : points) at.push_back({p.x, StandingHeight(terrain_, p), p.y});
  // The carrier eases toward each waypoint by a fraction of the distance per frame, so a
  // sparse path would make it shoot along; the shared path builder resamples it densely.
  return BuildWaypointPath("IntroPath", &parent_, at);
}

engine::GameObject& LevelObjects::Water(const LevelWater& water, float surfaceM, int index,
                                        std::shared_ptr<render::Material> material) {
  // `minXZM` must be the lower corner on both axes, or the sizes turn negative.
  const glm::vec2 size = water.maxXZM - water.minXZM;
  const glm::vec2 centre = 0.5f * (water.minXZM + water.maxXZM);
  engine::GameObject& plane =
      engine::GameObject::Create("Water " + std::to_string(index), &parent_);
  plane.layer = physics::Layers::Water;
  plane.transform.SetPosition({centre.x, surfaceM, centre.y});
  // About one division per 16 m, rounded down and kept within 1 to 16: a side of 100 m gets 6, one
  // of 300 m gets 16.
  const int divisionsX = std::clamp(static_cast<int>(size.x / 16.0f), 1, 16);
  const int divisionsZ = std::clamp(static_cast<int>(size.y / 16.0f), 1, 16);
  AddMesh(plane, MeshBuilder::Plane(size, divisionsX, divisionsZ, glm::vec4(1.0f), size / 12.0f),
          std::move(material));
  // The run ends once the jeep is in the water, not while its wheels wade at the edge.
  engine::GameObject& fail = engine::GameObject::Create("Fail", &plane);
  fail.tag = "Fail";
  fail.layer = physics::Layers::Water;
  auto& trigger = fail.AddComponent<physics::BoxCollider>();
  trigger.SetTrigger(true);
  trigger.SetSize({size.x, 3.0f, size.y});
  // The box hangs from 0.3 m to 3.3 m below the surface.
  trigger.SetCenter({0.0f, -0.3f - 1.5f, 0.0f});
  return plane;
}

// The object's own transform is where the jeep respawns, hence the lift. The trigger and the arch
// take the same value to come back down to the ground, so the three must change together.
engine::GameObject& LevelObjects::Checkpoint(const LevelBox& box, int index) {
  engine::GameObject& checkpoint =
      Place("CheckPoint " + std::to_string(index), box.pose, RespawnLiftM);
  // The respawn faces along the heading only: a tilted one would set the jeep down askew.
  checkpoint.transform.SetRotation(engine::EulerToQuat({0.0f, box.pose.yawDeg, 0.0f}));
  checkpoint.tag = "CheckPoint";
  GroundTrigger(checkpoint, box.sizeM, RespawnLiftM);
  engine::GameObject& arch = engine::GameObject::Create("Arch", &checkpoint);
  AddMesh(arch, ArchMesh(box.sizeM, RespawnLiftM));
  return checkpoint;
}

engine::GameObject& LevelObjects::AreaTrigger(const LevelAreaTrigger& area, int index) {
  engine::GameObject& trigger = Place("AreaTrigger " + std::to_string(index), area.box.pose, 0.0f);
  trigger.tag = "AreaTrigger";
  GroundTrigger(trigger, area.box.sizeM, 0.0f);
  engine::GameObject& content = engine::GameObject::Create("Content", &trigger);
  // The offset is in the trigger's frame, so it turns with the area's yaw and pitch.
  content.transform.SetLocalPosition(area.contentOffsetM);
  content.transform.SetLocalRotation(engine::EulerToQuat({0.0f, area.contentYawDeg, 0.0f}));
  AddMesh(content, area.content == AreaContent::Arrow ? ArrowMesh() : SignMesh());
  // Hidden at first, while the trigger around it stays active and can still be entered.
  content.SetActive(false);
  return trigger;
}

engine::GameObject& LevelObjects::PickUpZone(const LevelBox& box, int index) {
  engine::GameObject& zone = Place("PickPoint " + std::to_string(index), box.pose, 0.0f);
  zone.tag = "PickPoint";
  GroundTrigger(zone, box.sizeM, 0.0f);
  engine::GameObject& marker = engine::GameObject::Create("Marker", &zone);
  render::Mesh posts;
  // Cones centred on the four corners of the box; the outline painted between them stays inside
  // it.
  for (const float sx : {-0.5f, 0.5f}) {
    for (const float sz : {-0.5f, 0.5f})
      MeshBuilder::Append(posts, MeshBuilder::Cone(0.3f, 0.9f, 6, Rgb(Post)),
                          At({sx * box.sizeM.x, 0.45f, sz * box.sizeM.z}));
  }
  MeshBuilder::Append(posts, Outline(box.sizeM.x, box.sizeM.z, 0.08f, 0.3f, Rgb(Palette::CoinGold)),
                      glm::mat4(1.0f));
  AddMesh(marker, std::move(posts));
  // An object of its own, because it needs the see-through material and the marker takes none.
  engine::GameObject& glow = engine::GameObject::Create("Glow", &zone);
  AddMesh(glow, MeshBuilder::Box({box.sizeM.x, 0.04f, box.sizeM.z}, Rgb(Palette::CoinGold, 0.35f)),
          Translucent(1.0f));
  // The sheet is 0.04 thick, so its top lies at 0.12, a centimetre above the outline's top at
  // 0.11, and the two don't share a surface.
  glow.transform.SetLocalPosition({0.0f, 0.1f, 0.0f});
  return zone;
}

// `side` is -1 or 1 along the gate's x axis and `fromM` is measured from the gate's middle. The
// gate must already have its final rotation, since panels are placed through its transform and
// take their heading from it.
void LevelObjects::Fence(engine::GameObject& gate, float side, float fromM, float lengthM) {
  // Short panels, each set on the ground under it, so that the fence follows the slope; each
  // reaches half a metre into the ground to hide the steps between them.
  constexpr float PanelM = 4.0f;
  constexpr float HeightM = 1.2f;
  constexpr float BuriedM = 0.5f;
  // The last panel takes what is left: 10 m gives panels of 4, 4 and 2, which from 2.6 are centred
  // at 4.6, 8.6 and 11.6. A length of zero gives none.
  const int panels = static_cast<int>(std::ceil(lengthM / PanelM));
  for (int i = 0; i < panels; ++i) {
    const float length = std::min(PanelM, lengthM - static_cast<float>(i) * PanelM);
    const float along = fromM + static_cast<float>(i) * PanelM + length * 0.5f;
    const glm::vec3 at = gate.transform.TransformPoint({side * along, 0.0f, 0.0f});
    const float ground = terrain_.SurfaceHeightAt(at.x, at.z);
    engine::GameObject& panel = engine::GameObject::Create("Fence", &gate);
    // The panel is 1.7 high in all, so a centre 0.35 above the ground puts its foot at -0.5 and
    // its top at 1.2.
    panel.transform.SetPosition({at.x, ground + 0.5f * (HeightM - BuriedM), at.z});
    const glm::vec3 size{length, HeightM + BuriedM, 0.3f};
    render::Mesh mesh = MeshBuilder::Box(size, Rgb(Palette::DesertRock));
    MeshBuilder::Append(mesh, MeshBuilder::Box({length, 0.18f, 0.36f}, Rgb(Post)),
                        At({0.0f, 0.5f * size.y - 0.3f, 0.0f}));
    AddMesh(panel, std::move(mesh));
    panel.AddComponent<physics::BoxCollider>().SetSize(size);
  }
}

engine::GameObject& LevelObjects::Door(const LevelDoor& door, int index) {
  engine::GameObject& gate = Place("Door " + std::to_string(index), door.pose, 0.0f);
  // Drops the pose's pitch, so that the gate stands upright on a slope.
  gate.transform.SetRotation(engine::EulerToQuat({0.0f, door.pose.yawDeg, 0.0f}));
  const float height = 2.6f;
  const float half = door.widthM * 0.5f;
  // The leaf: a kinematic body, so that the route planner (which sees static colliders only)
  // plans through the closed gate, and so that it shoves the jeep instead of passing through.
  engine::GameObject& leaf = engine::GameObject::Create("Door", &gate);
  render::Mesh panel = MeshBuilder::Box({door.widthM, height, 0.3f}, Rgb(Palette::DesertRock));
  for (const float y : {0.5f, 1.6f})
    MeshBuilder::Append(panel, MeshBuilder::Box({door.widthM, 0.22f, 0.36f}, Rgb(Post)),
                        At({0.0f, y - height * 0.5f, 0.0f}));
  // Leaves 5 cm under the leaf, so that it slides clear of the ground.
  leaf.transform.SetLocalPosition({0.0f, height * 0.5f + 0.05f, 0.0f});
  AddMesh(leaf, std::move(panel));
  leaf.AddComponent<physics::BoxCollider>().SetSize({door.widthM, height, 0.3f});
  leaf.AddComponent<physics::Rigidbody>().SetKinematic(true);

  // Posts and fences are static: the planner routes through the gap between them.
  for (const float side : {-1.0f, 1.0f}) {
    engine::GameObject& post = engine::GameObject::Create(side < 0.0f ? "Post L" : "Post R", &gate);
    // For a 4 m door the post spans 2.1 to 2.6 from the middle: 10 cm of play beside the leaf, and
    // its outer face is where the fence begins.
    post.transform.SetLocalPosition({side * (half + 0.35f), 1.6f, 0.0f});
    AddMesh(post, MeshBuilder::Box({0.5f, 3.2f, 0.5f}, Rgb(Beam)));
    post.AddComponent<physics::BoxCollider>().SetSize({0.5f, 3.2f, 0.5f});
    Fence(gate, side, half + 0.6f, door.fenceM);
  }
  // The trigger sits on the gate and not on the leaf, so it stays in place while the door slides.
  auto& volume = gate.AddComponent<physics::BoxCollider>();
  volume.SetTrigger(true);
  volume.SetSize(door.triggerSizeM);
  volume.SetCenter({0.0f, door.triggerSizeM.y * 0.5f, 0.0f});
  // The extra 0.4 takes the leaf right out of the opening: a 4 m leaf moves 4.4, which brings its
  // trailing edge from -2 to 2.4, past the opening's edge at 2.
  auto& animator =
      gate.AddComponent<engine::Animator>(SlidingDoorController(door.widthM + 0.4f, 0.8f));
  // The animator has to exist first, since its address is kept here. Both belong to the gate.
  gate.AddComponent<mission::DoorAnim>().animator = &animator;
  return gate;
}

engine::GameObject& LevelObjects::Prop(const LevelProp& prop, int index) {
  LevelPose pose;
  pose.xzM = prop.xzM;
  pose.yawDeg = prop.yawDeg;
  engine::GameObject& object = Place("Prop " + std::to_string(index), pose, 0.0f);
  object.transform.SetRotation(engine::EulerToQuat({0.0f, prop.yawDeg, 0.0f}));
  PropShape shape = ShapeOf(prop.kind);
  // The mesh alone is moved out; `shape.sizeM` is still read below.
  AddMesh(object, std::move(shape.mesh));
  // A trigger until knocked, so that it neither blocks the route planner nor stops the jeep.
  auto& box = object.AddComponent<physics::BoxCollider>();
  box.SetTrigger(true);
  box.SetTriggerLayers(VehicleLayers);
  box.SetSize(shape.sizeM);
  box.SetCenter({0.0f, 0.5f * shape.sizeM.y, 0.0f});
  object.AddComponent<world::PropScript>();
  return object;
}

engine::GameObject& LevelObjects::Pedestrian(const LevelPedestrian& pedestrian, int index) {
  constexpr float HeightM = 1.75f;
  // The points form a closed loop and there must be at least one, as the walker starts on the
  // first waypoint. Spacing of at most 2 m keeps the feet near the ground between waypoints.
  const std::vector<glm::vec2> loop = Densified(pedestrian.pointsM, true, 2.0f);
  engine::GameObject& walker =
      world::MakePoliceman("Pedestrian " + std::to_string(index), &parent_, HeightM);
  auto& follower = walker.AddComponent<nav::PathFollower>();
  for (const glm::vec2& p : loop)
    follower.waypoints.push_back({p.x, terrain_.SurfaceHeightAt(p.x, p.y), p.y});
  follower.speedMps = pedestrian.speedMps;
  follower.loop = true;
  walker.transform.SetPosition(follower.waypoints.front());
  // The zone reaches 3 m, far beyond the body's 0.35, so the jeep is noticed before it touches the
  // walker.
  auto& zone = walker.AddComponent<physics::SphereCollider>();
  zone.SetTrigger(true);
  zone.SetTriggerLayers(VehicleLayers);
  zone.SetRadius(3.0f);
  zone.SetCenter({0.0f, 0.9f, 0.0f});
  auto& body = walker.AddComponent<physics::CapsuleCollider>();
  body.SetRadius(0.35f);
  body.SetHeight(HeightM);
  // Half the height, so that the capsule's foot is at the walker's origin, which the follower
  // carries along the ground.
  body.SetCenter({0.0f, 0.5f * HeightM, 0.0f});
  // Kinematic, so that the path follower carries the body and the jeep bumps into it.
  walker.AddComponent<physics::Rigidbody>().SetKinematic(true);
  walker.AddComponent<world::PoliceManWalker>();
  walker.AddComponent<world::PoliceHitDetect>();
  return walker;
}

engine::GameObject& LevelObjects::FenceLine(const LevelFence& fence, int mode, int index) {
  // Stays at its parent's origin, because the fence mesh is already in the level's frame.
  engine::GameObject& line = engine::GameObject::Create("Fence " + std::to_string(index), &parent_);
  AddMesh(line, FenceMesh(terrain_, fence, mode));
  // One box per segment piece, standing from below the lower end to above the higher one, so
  // that it closes the way on a slope too; static, so that routes go round it.
  constexpr float PieceM = 6.0f;
  constexpr float HeightM = 1.4f;
  constexpr float BuriedM = 0.5f;
  // Fewer than two points give no boxes.
  for (std::size_t s = 1; s < fence.pointsM.size(); ++s) {
    const glm::vec2 a = fence.pointsM[s - 1];
    const glm::vec2 b = fence.pointsM[s];
    const float length = glm::length(b - a);
    // A repeated point has no direction and would give a box without length.
    if (length <= 0.0f) continue;
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / PieceM)));
    // Yaw counts from +z toward +x, hence x before z; the box below has its length along z to
    // match.
    const float yaw = glm::degrees(std::atan2(b.x - a.x, b.y - a.y));
    for (int i = 0; i < pieces; ++i) {
      const glm::vec2 from = glm::mix(a, b, static_cast<float>(i) / static_cast<float>(pieces));
      const glm::vec2 to = glm::mix(a, b, static_cast<float>(i + 1) / static_cast<float>(pieces));
      const glm::vec2 mid = 0.5f * (from + to);
      const float h0 = terrain_.SurfaceHeightAt(from.x, from.y);
      const float h1 = terrain_.SurfaceHeightAt(to.x, to.y);
      // The middle is sampled too, to catch a hump or dip between the ends. With heights 10, 11
      // and 10.8 the box runs from 9.5 to 12.4.
      const float hm = terrain_.SurfaceHeightAt(mid.x, mid.y);
      const float low = std::min({h0, h1, hm}) - BuriedM;
      const float high = std::max({h0, h1, hm}) + HeightM;
      engine::GameObject& piece = engine::GameObject::Create("Panel", &line);
      piece.transform.SetPositionAndRotation({mid.x, 0.5f * (low + high), mid.y},
                                             engine::EulerToQuat({0.0f, yaw, 0.0f}));
      piece.AddComponent<physics::BoxCollider>().SetSize(
          {0.3f, high - low, length / static_cast<float>(pieces)});
    }
  }
  return line;
}

engine::GameObject& LevelObjects::Bridge(const LevelBridge& bridge, int index) {
  constexpr float PieceM = 4.0f;
  constexpr float DeckM = 0.35f;
  constexpr float RailM = 0.9f;
  constexpr float ClearM = 0.9f;  // deck over the highest water it crosses
  engine::GameObject& root =
      engine::GameObject::Create("Bridge " + std::to_string(index), &parent_);
  const glm::vec2 a = bridge.fromXZM;
  const glm::vec2 b = bridge.toXZM;
  const float length = glm::length(b - a);
  const float ha = terrain_.SurfaceHeightAt(a.x, a.y);
  const float hb = terrain_.SurfaceHeightAt(b.x, b.y);
  // Arched just enough that its middle clears the water by ClearM: the ends stay at the banks.
  float arch = 0.0f;
  // About one sample per metre. The two ends are left out, since the arch adds nothing there and
  // could not lift them.
  const int samples = std::max(2, static_cast<int>(length));
  for (int s = 1; s < samples; ++s) {
    const float t = static_cast<float>(s) / static_cast<float>(samples);
    const glm::vec2 p = glm::mix(a, b, t);
    if (const std::optional<float> water = terrain_.WaterHeightAt(p.x, p.y)) {
      // A parabola that is 0 at both ends and 1 in the middle, the same one `top` uses below.
      const float shape = 4.0f * t * (1.0f - t);
      // The arch needed at this sample, of which the largest wins. With banks and water level, the
      // middle asks for 0.9. The floor of 0.3 keeps samples next to a bank from raising the whole
      // bridge: at t = 0.05 the shape is 0.19, which would ask for 4.7 and gets 3, at the price of
      // less clearance right there.
      arch = std::max(arch, (*water + ClearM - glm::mix(ha, hb, t)) / std::max(shape, 0.3f));
    }
  }
  const auto top = [&](float t) {
    const glm::vec2 p = glm::mix(a, b, t);
    return glm::vec3(p.x, glm::mix(ha, hb, t) + arch * 4.0f * t * (1.0f - t) + 0.05f, p.y);
  };
  render::Mesh mesh;
  const glm::vec4 plank = Rgb(0x8A6440);
  const glm::vec4 rail = Rgb(Post);
  const int pieces = std::max(1, static_cast<int>(std::ceil(length / PieceM)));
  const float half = 0.5f * bridge.widthM;
  for (int i = 0; i < pieces; ++i) {
    // The end pieces reach a metre onto the bank, so that the wheels roll on without a step.
    const float t0 = static_cast<float>(i) / static_cast<float>(pieces);
    const float t1 = static_cast<float>(i + 1) / static_cast<float>(pieces);
    glm::vec3 p0 = top(t0);
    glm::vec3 p1 = top(t1);
    // Taken before the ends are stretched, and of length 1, so the stretch below is exactly a
    // metre. The bridge's two ends must lie apart, or there is no direction to normalize.
    const glm::vec3 along = glm::normalize(p1 - p0);
    if (i == 0) p0 -= along;
    if (i + 1 == pieces) p1 += along;
    // Crossing with the world's up keeps `right` level, so the deck pitches along the arch but
    // doesn't bank. In this order the three axes are right-handed, as the quaternion needs.
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), along));
    const glm::vec3 up = glm::cross(along, right);
    const glm::quat turn = glm::quat_cast(glm::mat3(right, up, along));
    // The added 5 cm makes neighbouring pieces overlap, closing the cracks where the deck bends.
    const float span = glm::length(p1 - p0) + 0.05f;
    const glm::vec3 middle = 0.5f * (p0 + p1);
    // Adds a collider and its look in one place, so that they can't drift apart. The mesh part
    // goes into the level's frame, since the root stays at the origin. `offset.z` is not used.
    const auto box = [&](const glm::vec3& offset, const glm::vec3& size, const glm::vec4& color) {
      const glm::vec3 centre = middle + right * offset.x + up * offset.y;
      engine::GameObject& part = engine::GameObject::Create("Piece", &root);
      part.transform.SetPositionAndRotation(centre, turn);
      part.AddComponent<physics::BoxCollider>().SetSize(size);
      glm::mat4 frame = glm::mat4_cast(turn);
      frame[3] = glm::vec4(centre, 1.0f);
      MeshBuilder::Append(mesh, MeshBuilder::Box(size, color), frame);
    };
    // Sunk by half its thickness, so that the top face runs through p0 and p1.
    box({0.0f, -0.5f * DeckM, 0.0f}, {bridge.widthM, DeckM, span}, plank);
    // Rails stand on the deck, their outer faces flush with its edges.
    for (const float side : {-1.0f, 1.0f})
      box({side * (half - 0.1f), 0.5f * RailM, 0.0f}, {0.2f, RailM, span}, rail);
  }
  // Comes after the loop, because the pieces append to this one mesh.
  AddMesh(root, std::move(mesh));
  return root;
}

engine::GameObject& LevelObjects::Parking(const LevelBox& box) {
  engine::GameObject& parking = Place("ParkingPoint", box.pose, 0.0f);
  parking.transform.SetRotation(engine::EulerToQuat({0.0f, box.pose.yawDeg, 0.0f}));
  parking.tag = "ParkingPoint";
  GroundTrigger(parking, box.sizeM, 0.0f);
  engine::GameObject& lines = engine::GameObject::Create("Lines", &parking);
  render::Mesh marks = Outline(box.sizeM.x, box.sizeM.z, 0.06f, 0.25f, Rgb(Marking));
  // A "P" board at the far end, so that the spot reads from a distance.
  MeshBuilder::Append(marks, MeshBuilder::Box({0.15f, 3.0f, 0.15f}, Rgb(Beam)),
                      At({0.0f, 1.5f, box.sizeM.z * 0.5f + 0.6f}));
  MeshBuilder::Append(marks, MeshBuilder::Box({1.4f, 1.4f, 0.12f}, Rgb(Palette::SecondaryButton)),
                      At({0.0f, 3.3f, box.sizeM.z * 0.5f + 0.6f}));
  // The letter's strokes are 8 cm nearer the bay than the board and stand out 10 cm from its near
  // face, so the "P" reads from that side.
  MeshBuilder::Append(marks, MeshBuilder::Box({0.22f, 1.0f, 0.16f}, Rgb(Marking)),
                      At({-0.25f, 3.3f, box.sizeM.z * 0.5f + 0.52f}));
  MeshBuilder::Append(marks, MeshBuilder::Box({0.55f, 0.45f, 0.16f}, Rgb(Marking)),
                      At({0.05f, 3.55f, box.sizeM.z * 0.5f + 0.52f}));
  // Cones at the bay's corners, so that it reads as a bay from the road.
  for (const float x : {-0.5f, 0.5f}) {
    for (const float z : {-0.5f, 0.5f}) {
      // 0.4 outside the corner on both axes, to keep the cones off the painted lines: a 6 m side
      // puts them at 3.4 instead of 3.
      const glm::vec3 corner(x * (box.sizeM.x + 0.8f), 0.35f, z * (box.sizeM.z + 0.8f));
      MeshBuilder::Append(marks, MeshBuilder::Cone(0.28f, 0.7f, 8, Rgb(ConeOrange)), At(corner));
      MeshBuilder::Append(marks, MeshBuilder::Box({0.7f, 0.06f, 0.7f}, Rgb(ConeOrange)),
                          At(corner - glm::vec3(0.0f, 0.32f, 0.0f)));
    }
  }
  // On a road the marks ride on its surface, which lies a little above the ground.
  const float onRoad = RoadEdgeDistanceM(terrain_, box.pose.xzM) < 0.0f ? BayOnRoadLiftM : 0.0f;
  // A negative edge distance means on the road. Marks and fill move up by this amount, while the
  // trigger stays at ground level.
  lines.transform.SetLocalPosition({0.0f, onRoad, 0.0f});
  AddMesh(lines, std::move(marks));
  engine::GameObject& fill = engine::GameObject::Create("Fill", &parking);
  fill.transform.SetLocalPosition({0.0f, 0.05f + onRoad, 0.0f});
  AddMesh(fill, MeshBuilder::Box({box.sizeM.x, 0.04f, box.sizeM.z}, Rgb(Palette::Success, 0.35f)),
          Translucent(1.0f));
  // The whole bay starts inactive, so its trigger and marks appear together once it is switched
  // on.
  parking.SetActive(false);
  return parking;
}

engine::GameObject& LevelObjects::Destination(const LevelDestination& destination,
                                              const LevelBox& parking) {
  const float yaw = glm::radians(parking.pose.yawDeg);
  // Straight ahead of the bay: yaw 0 leads along +z and yaw 90 along +x, so 20 m at yaw 90 adds 20
  // to x.
  const glm::vec2 xz =
      parking.pose.xzM + glm::vec2(std::sin(yaw), std::cos(yaw)) * destination.distanceM;
  engine::GameObject& object = engine::GameObject::Create("Destination", &parent_);
  object.transform.SetPositionAndRotation({xz.x, terrain_.HeightAt(xz.x, xz.y), xz.y},
                                          engine::EulerToQuat({0.0f, parking.pose.yawDeg, 0.0f}));
  DestinationModel model = BuildDestination(destination.kind);
  // Takes the mesh out of the model and leaves the solids, which are read next. Both are in this
  // object's frame, so the walls' boxes line up with their look.
  AddMesh(object, std::move(model.mesh));
  // Static boxes on the scenery layer: the jeep stops at the walls, and routes, which never
  // plan into the set-piece, stay as they were.
  for (const DestinationSolid& solid : model.solids) {
    engine::GameObject& part = engine::GameObject::Create("Solid", &object);
    part.layer = physics::Layers::Scenery;
    part.transform.SetLocalPosition(solid.centreM);
    part.transform.SetLocalRotation(engine::EulerToQuat({0.0f, solid.yawDeg, 0.0f}));
    part.AddComponent<physics::BoxCollider>().SetSize(solid.sizeM);
  }
  return object;
}

}  // namespace trailhead::content
