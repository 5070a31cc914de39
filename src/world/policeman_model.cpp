/*
 * Builds a humanoid figure out of coloured boxes. `MakePoliceman` creates the root, adds a rig and
 * lets the rig call back with a bone and its object; `Dress` looks up that bone's row in `Parts`
 * and hangs the scaled mesh on a new child object. The head also gets a cap and the torso a badge.
 */
#include "world/policeman_model.h"

#include <array>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/animator.h"
#include "platform/engine/character_rig.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"

namespace trailhead::world {
namespace {

using engine::HumanBone;

// Sizes and offsets below are written for this height; a 2.1 m figure multiplies them by 2.1 /
// 1.75 = 1.2.
constexpr float ReferenceHeight = 1.75f;
constexpr std::uint32_t Uniform = 0x1F2B4A;
constexpr std::uint32_t Skin = 0xD9A77E;
constexpr std::uint32_t Shoe = 0x151515;
constexpr std::uint32_t Badge = render::Palette::CoinGold;

// One box per bone, in the bone's frame, metres for the reference height.
struct Part {
  HumanBone bone;
  glm::vec3 size;
  glm::vec3 offset;
  std::uint32_t color;
};

// `Dress` indexes this by the bone's numeric value, so the rows must stand in the order of the
// `HumanBone` values. A row too few still compiles and leaves a zero-sized box at the end.
constexpr std::array<Part, engine::HumanBoneCount> Parts{{
    {HumanBone::Hips, {0.34f, 0.20f, 0.20f}, {0.0f, 0.04f, 0.0f}, Uniform},
    {HumanBone::Spine, {0.38f, 0.48f, 0.22f}, {0.0f, 0.22f, 0.0f}, Uniform},
    {HumanBone::Head, {0.20f, 0.24f, 0.22f}, {0.0f, 0.13f, 0.0f}, Skin},
    {HumanBone::LeftUpperArm, {0.10f, 0.30f, 0.10f}, {0.0f, -0.14f, 0.0f}, Uniform},
    {HumanBone::LeftLowerArm, {0.09f, 0.27f, 0.09f}, {0.0f, -0.13f, 0.0f}, Uniform},
    {HumanBone::LeftHand, {0.08f, 0.10f, 0.08f}, {0.0f, -0.05f, 0.0f}, Skin},
    {HumanBone::RightUpperArm, {0.10f, 0.30f, 0.10f}, {0.0f, -0.14f, 0.0f}, Uniform},
    {HumanBone::RightLowerArm, {0.09f, 0.27f, 0.09f}, {0.0f, -0.13f, 0.0f}, Uniform},
    {HumanBone::RightHand, {0.08f, 0.10f, 0.08f}, {0.0f, -0.05f, 0.0f}, Skin},
    {HumanBone::LeftUpperLeg, {0.13f, 0.44f, 0.14f}, {0.0f, -0.21f, 0.0f}, Uniform},
    {HumanBone::LeftLowerLeg, {0.11f, 0.44f, 0.12f}, {0.0f, -0.21f, 0.0f}, Uniform},
    {HumanBone::LeftFoot, {0.11f, 0.08f, 0.26f}, {0.0f, -0.04f, 0.07f}, Shoe},
    {HumanBone::RightUpperLeg, {0.13f, 0.44f, 0.14f}, {0.0f, -0.21f, 0.0f}, Uniform},
    {HumanBone::RightLowerLeg, {0.11f, 0.44f, 0.12f}, {0.0f, -0.21f, 0.0f}, Uniform},
    {HumanBone::RightFoot, {0.11f, 0.08f, 0.26f}, {0.0f, -0.04f, 0.07f}, Shoe},
}};

// Meshes hang on their own child objects, named apart from the bones so that the animator's
// clips, which find bones by name, never move a mesh instead.
void AddPart(engine::GameObject& bone, const std::string& name, render::Mesh mesh,
             const glm::vec3& offset) {
  // The suffix follows the bone's name: a bone object called Head would get HeadMesh, HeadCap and
  // HeadVisor.
  engine::GameObject& part = engine::GameObject::Create(bone.name + name, &bone);
  part.transform.SetLocalPosition(offset);
  // Has to come before the move: afterwards the mesh is held as const and can't be marked.
  mesh.MarkChanged();
  part.AddComponent<render::MeshRenderer>(std::make_shared<const render::Mesh>(std::move(mesh)),
                                          nullptr);
}

void AddCap(engine::GameObject& head, float scale) {
  AddPart(head, "Cap",
          render::MeshBuilder::Cylinder(0.125f * scale, 0.08f * scale, 10, render::Rgb(Uniform)),
          glm::vec3(0.0f, 0.28f, 0.0f) * scale);
  // Set forward along +Z, the way the figure faces.
  AddPart(head, "Visor",
          render::MeshBuilder::Box(glm::vec3(0.2f, 0.02f, 0.1f) * scale, render::Rgb(Shoe)),
          glm::vec3(0.0f, 0.245f, 0.13f) * scale);
}

void AddBadge(engine::GameObject& spine, float scale) {
  // The Z offset of 0.115 is half the torso's depth (0.11) plus half the badge's thickness
  // (0.005), which lays the badge on the chest instead of inside it. Change one and the other must
  // follow.
  AddPart(spine, "Badge",
          render::MeshBuilder::Box(glm::vec3(0.05f, 0.06f, 0.01f) * scale, render::Rgb(Badge)),
          glm::vec3(-0.09f, 0.34f, 0.115f) * scale);
}

void Dress(HumanBone bone, engine::GameObject& object, float scale) {
  const Part& part = Parts[static_cast<std::size_t>(bone)];
  AddPart(object, "Mesh", render::MeshBuilder::Box(part.size * scale, render::Rgb(part.color)),
          part.offset * scale);
  if (bone == HumanBone::Head) AddCap(object, scale);
  if (bone == HumanBone::Spine) AddBadge(object, scale);
}

}  // namespace

engine::GameObject& MakePoliceman(const std::string& name, engine::GameObject* parent,
                                  float height) {
  engine::GameObject& root = engine::GameObject::Create(name, parent);
  auto& rig = root.AddComponent<engine::CharacterRig>(height);
  const float scale = height / ReferenceHeight;
  // The bone's tip is ignored: part lengths come from the table, scaled by height.
  rig.Build([scale](HumanBone bone, engine::GameObject& object, const glm::vec3& /*tip*/) {
    Dress(bone, object, scale);
  });
  // Added once the rig has its bones, which the clips look up by name.
  root.AddComponent<engine::Animator>(engine::AnimatorController::Pedestrian());
  return root;
}

}  // namespace trailhead::world
