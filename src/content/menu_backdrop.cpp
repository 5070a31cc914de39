/*
 * Builds the 3D scene behind the menu: hilly ground, one merged mesh of trees, rocks and bushes, a
 * block pyramid, the vehicle models and a drifting camera. One height function shapes the ground
 * mesh and also gives the props and the vehicle spot their height, so they agree as long as they
 * use the same centred coordinates. Everything but the sky, the sun and the camera hangs under one
 * environment object, which is shifted as a whole and returned to the caller. The camera lies
 * outside it and has to be given the same shift separately.
 */
#include "content/menu_backdrop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/environment_setup.h"
#include "content/vehicle_template.h"
#include "frontend/backdrop_jeep.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"
#include "world/backdrop_drift.h"
#include "world/pyramid_builder.h"

namespace trailhead::content {
namespace {

using engine::GameObject;
using render::Palette;
using render::Rgb;

// A clearing in the jungle, seen from low down, with the interface on its left.

constexpr int GroundSamples = 33;  // per side
// With 33 samples there are 32 cells a side, so the ground is 96 m wide and reaches 48 m from its
// centre; props placed farther out would stand past its edge.
constexpr float GroundCell = 3.0f;
constexpr float GroundExtent = GroundCell * (GroundSamples - 1);
constexpr float ClearingRadius = 16.0f;

// Height of the ground at a point, metres: flat in the clearing, rolling hills beyond it.
float GroundHeight(float x, float z) {
  // The rise is 0 up to 16 m from the centre and 1 from 46 m on; at 31 m it is 0.5. It is squared
  // below, so the slope starts gently at the clearing's edge instead of with a crease.
  const float fromCentre = std::sqrt(x * x + z * z);
  const float rise = std::clamp((fromCentre - ClearingRadius) / 30.0f, 0.0f, 1.0f);
  // The waves add up to at most 3.7 either way, so this lies between -2.1 and 5.3, and the far
  // ground can dip below the clearing as well as rise above it.
  const float hills = 1.6f + std::sin(x * 0.11f) * 1.4f + std::cos(z * 0.09f + x * 0.04f) * 1.8f +
                      std::sin((x + z) * 0.21f) * 0.5f;
  // Inside the clearing the first term vanishes and the ground lies at -0.2, not at 0; anything
  // meant to stand there has to take its height from this function.
  return rise * rise * hills * 2.2f - 0.2f;
}

// Heights are stored row by row, x running fastest and z by row. The samples are taken around the
// centre, but the mesh counts from its corner, so the object that carries it is placed half an
// extent back.
render::Mesh GroundMesh() {
  std::vector<float> heights;
  heights.reserve(static_cast<std::size_t>(GroundSamples * GroundSamples));
  const float half = GroundExtent * 0.5f;
  for (int row = 0; row < GroundSamples; ++row) {
    for (int column = 0; column < GroundSamples; ++column) {
      heights.push_back(GroundHeight(static_cast<float>(column) * GroundCell - half,
                                     static_cast<float>(row) * GroundCell - half));
    }
  }
  return render::MeshBuilder::Heightfield(
      heights, GroundSamples, GroundSamples, GroundCell,
      [half](const glm::vec3& p, const glm::vec3& normal) {
        // Back to the centred coordinates of the height function; without this the track would be
        // measured from the mesh's corner.
        const float x = p.x - half;
        const float z = p.z - half;
        // A muddy track crosses the clearing; steeper faces read lighter.
        const float track = std::abs(x * 0.35f - z * 0.2f - 2.0f);
        // The track is a straight band cut off 26 m from the centre. The jeep's spot (11, 1) gives
        // |3.85 - 0.2 - 2| = 1.65, under 2.2, so it stands on mud.
        if (track < 2.2f && std::sqrt(x * x + z * z) < ClearingRadius + 10.0f)
          return Rgb(Palette::MudRoad);
        // An upward component of 0.93 is a slope of about 22 degrees.
        return normal.y > 0.93f ? Rgb(Palette::JungleGround) : Rgb(Palette::JungleGroundLight);
      });
}

// Applied to a point, the scale comes first, then the turn about the vertical, then the move, so
// an uneven scale follows the shape's own axes and the position is not scaled.
glm::mat4 Placement(const glm::vec3& at, float yawDegrees, const glm::vec3& scale) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
  m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
  return glm::scale(m, scale);
}

// A tree: a trunk and two stacked cones of foliage, `height` metres tall.
void AppendTree(render::Mesh& into, const glm::vec3& foot, float height, float yaw) {
  using render::MeshBuilder;
  // The parts below are laid out for a height of 6 and scaled together: a 12 m tree gets a factor
  // of 2, so its trunk is 4.8 m long. Their offsets are applied inside the scaled frame and grow
  // with it.
  const glm::vec3 scale(height / 6.0f);
  const glm::mat4 base = Placement(foot, yaw, scale);
  MeshBuilder::Append(into, MeshBuilder::Cylinder(0.28f, 2.4f, 6, Rgb(0x6B4A2E)),
                      glm::translate(base, glm::vec3(0.0f, 1.2f, 0.0f)));
  MeshBuilder::Append(into, MeshBuilder::Cone(1.9f, 3.0f, 8, Rgb(Palette::JungleFoliage)),
                      glm::translate(base, glm::vec3(0.0f, 3.1f, 0.0f)));
  MeshBuilder::Append(into, MeshBuilder::Cone(1.4f, 2.4f, 8, Rgb(0x2F6B34)),
                      glm::translate(base, glm::vec3(0.0f, 4.6f, 0.0f)));
}

// The sphere is stretched to 1.3 along its own x and flattened to 0.8 in height, so the yaw
// visibly turns the rock.
void AppendRock(render::Mesh& into, const glm::vec3& at, float size, float yaw) {
  using render::MeshBuilder;
  MeshBuilder::Append(into, MeshBuilder::Sphere(1.0f, 6, 4, Rgb(0x8A8F88)),
                      Placement(at, yaw, glm::vec3(size * 1.3f, size * 0.8f, size)));
}

// Equal width and depth make a yaw pointless here, so it is fixed at 0.
void AppendBush(render::Mesh& into, const glm::vec3& at, float size) {
  using render::MeshBuilder;
  MeshBuilder::Append(into, MeshBuilder::Sphere(1.0f, 7, 4, Rgb(0x3B7F3A)),
                      Placement(at, 0.0f, glm::vec3(size, size * 0.7f, size)));
}

glm::vec3 OnGround(float x, float z) { return {x, GroundHeight(x, z), z}; }

// All props end up in a single mesh, with their colours in it, so they are one object under one
// material and cannot be moved or hidden separately.
render::Mesh PropsMesh() {
  render::Mesh props;
  struct Tree {
    float x, z, height, yaw;
  };
  // Framing the clearing: a dense edge behind it, a few nearer trees to the sides.
  constexpr std::array<Tree, 22> Trees{{
      {-14, 20, 9, 10}, {-8, 24, 11, 40},  {-2, 27, 10, 80}, {5, 25, 12, 20},   {11, 22, 9, 60},
      {17, 18, 11, 5},  {22, 12, 10, 30},  {25, 4, 12, 70},  {26, -6, 9, 15},   {-19, 14, 10, 50},
      {-23, 6, 12, 25}, {-25, -4, 9, 65},  {20, 27, 13, 35}, {-16, 30, 12, 55}, {30, 18, 14, 45},
      {9, 33, 13, 75},  {-28, 20, 13, 20}, {14, -12, 7, 10}, {-12, -10, 6, 40}, {33, 0, 12, 5},
      {1, 36, 14, 60},  {-33, 10, 14, 30},
  }};
  for (const Tree& tree : Trees) AppendTree(props, OnGround(tree.x, tree.z), tree.height, tree.yaw);
  struct Rock {
    float x, z, size, yaw;
  };
  constexpr std::array<Rock, 9> Rocks{{
      {6, 8, 1.4f, 10},
      {8.5f, 6.5f, 0.8f, 50},
      {-7, 10, 1.1f, 30},
      {19, -3, 1.8f, 70},
      {-11, 2, 0.9f, 20},
      {3, 14, 0.7f, 80},
      {16, 9, 1.2f, 40},
      {-4, -4, 0.6f, 60},
      {10, -5, 0.9f, 15},
  }};
  for (const Rock& rock : Rocks) AppendRock(props, OnGround(rock.x, rock.z), rock.size, rock.yaw);
  constexpr std::array<glm::vec3, 8> Bushes{{
      {-9, 15, 1.6f},
      {0, 18, 1.9f},
      {9, 15, 1.5f},
      {15, 12, 1.7f},
      {-14, 8, 1.4f},
      {20, 1, 1.8f},
      {12, -8, 1.2f},
      {-6, 20, 1.5f},
  }};
  // A bush is packed as x, z and size, so the vector's y is the depth on the ground and its z the
  // size: {-9, 15, 1.6} stands at x = -9, z = 15.
  for (const glm::vec3& bush : Bushes) AppendBush(props, OnGround(bush.x, bush.y), bush.z);
  return props;
}

GameObject& AddMeshObject(const std::string& name, GameObject& parent, render::Mesh mesh,
                          const glm::vec3& position) {
  GameObject& object = GameObject::Create(name, &parent);
  object.transform.SetLocalPosition(position);
  object.AddComponent<render::MeshRenderer>(std::make_shared<const render::Mesh>(std::move(mesh)),
                                            std::make_shared<render::Material>());
  return object;
}

// A stepped pyramid of sandstone blocks at the clearing's right edge, in the camera's view; M
// raises it again block by block, N builds a fresh one from the hidden sample block.
constexpr glm::vec3 PyramidCorner{9.0f, 0.05f, 8.0f};
// The builder raises a fresh pyramid at the world origin, so the backdrop is laid out in a
// frame of its own and moved to put an open patch of the clearing, to the right of the
// authored pyramid, on the origin.
constexpr glm::vec3 BackdropOrigin{-12.0f, 0.0f, -2.0f};
// Shared by the authored pyramid and the builder's size, so both have the same number of layers;
// five layers make 25 + 16 + 9 + 4 + 1 = 55 blocks.
constexpr int PyramidLayers = 5;

// The sample is a template that stays inactive: the authored pyramid borrows its mesh, and the
// builder gets a pointer to it.
GameObject& SampleBlock(GameObject& parent) {
  GameObject& sample = GameObject::Create("Sample Block", &parent);
  sample.AddComponent<render::MeshRenderer>(
      std::make_shared<const render::Mesh>(
          render::MeshBuilder::Box(glm::vec3(1.0f), Rgb(0xC9A66B))),
      std::make_shared<render::Material>());
  sample.AddComponent<physics::BoxCollider>().SetSize(glm::vec3(1.0f));
  sample.SetActive(false);
  return sample;
}

// The same layout as the builder's own, so that a reveal and a fresh build look alike.
GameObject& AuthoredPyramid(GameObject& parent, const GameObject& sample) {
  GameObject& pyramid = GameObject::Create("Pyramid Blocks", &parent);
  pyramid.transform.SetLocalPosition(PyramidCorner);
  // The sample must carry a mesh renderer, since its mesh is read below without a check.
  const auto* look = sample.GetComponent<render::MeshRenderer>();
  for (int layer = 0; layer < PyramidLayers; ++layer) {
    const int side = PyramidLayers - layer;
    for (int row = 0; row < side; ++row) {
      for (int column = 0; column < side; ++column) {
        GameObject& block =
            GameObject::Create(world::PyramidBuilder::BlockName(static_cast<float>(row + 1),
                                                                static_cast<float>(layer + 1),
                                                                static_cast<float>(column + 1)),
                               &pyramid);
        // Blocks share one mesh but get a material each, because the random colour is set on the
        // material.
        auto material = std::make_shared<render::Material>();
        material->color = world::PyramidBuilder::GetRandomColor();
        block.AddComponent<render::MeshRenderer>(look->mesh, std::move(material));
        // Every layer moves in by half a block on both axes and up by half a unit, which keeps it
        // centred: the base spans 0 to 4, and the single top block sits at (2, 2, 2).
        const float inset = static_cast<float>(layer) * 0.5f;
        block.transform.SetLocalPosition({inset + static_cast<float>(column),
                                          static_cast<float>(layer) * 0.5f,
                                          inset + static_cast<float>(row)});
        block.transform.SetLocalScale(world::PyramidBuilder::GetRandomScale());
      }
    }
  }
  return pyramid;
}

// The sample has to exist before the authored pyramid, which copies its look. The blocks hang
// under the environment beside the builder's object, not inside it.
void AddPyramid(GameObject& env) {
  GameObject& holder = GameObject::Create("PyramidBuilder", &env);
  GameObject& sample = SampleBlock(holder);
  auto& builder = holder.AddComponent<world::PyramidBuilder>();
  builder.sampleBlock = &sample;
  builder.pyramid = &AuthoredPyramid(env, sample);
  builder.pyramidSize = PyramidLayers;
}

// Where the current jeep stands, in the backdrop's frame: on the track in front of the
// pyramid, its side and nose toward the camera.
constexpr glm::vec3 JeepSpot{11.0f, 0.0f, 1.0f};
constexpr float JeepYawDegrees = -100.0f;

// Builds a model for every vehicle definition that loads and hides them all on the same spot; the
// chooser receives them in the order of the definitions.
void AddCurrentJeep(GameObject& env, const std::filesystem::path& contentDir) {
  std::string error;
  GameObject& spot = GameObject::Create("Current Jeep", &env);
  spot.transform.SetLocalPosition(OnGround(JeepSpot.x, JeepSpot.z));
  spot.transform.SetLocalRotation(engine::EulerToQuat({0.0f, JeepYawDegrees, 0.0f}));
  auto& chooser = spot.AddComponent<frontend::BackdropJeep>();
  for (const VehicleDefinition& definition : LoadVehicleDefinitions(contentDir, &error)) {
    GameObject& model = BuildVehicleModel(definition, "Jeep " + definition.name, &spot, 0);
    const vehicle::VehicleTuning& t = definition.tuning;
    // Lifts the model so that the wheels' lowest point meets the spot: with a radius of 0.4 and an
    // axle at 0.3, the wheels would reach 0.1 below it, so the model goes up by 0.1.
    model.transform.SetLocalPosition({0.0f, t.wheelRadiusM - t.axleHeightM, 0.0f});
    model.SetActive(false);
    chooser.models.emplace_back(&model);
  }
  // A load error is logged without stopping the menu, and the definitions that were returned have
  // their models by then.
  if (!error.empty()) engine::Log::Error("menu backdrop: " + error);
}

}  // namespace

// The returned object covers the ground, the props, the pyramid and the jeep, so hiding it leaves
// the camera and the light in place.
GameObject& BuildMenuBackdrop(const std::filesystem::path& contentDir) {
  AddSkyAndSun(render::Environment::Jungle, 0.95f, glm::vec3(-0.35f, -0.75f, 0.55f));
  GameObject& env = GameObject::Create("Environment");
  env.transform.SetPosition(BackdropOrigin);
  const float half = GroundExtent * 0.5f;
  // Moves the mesh's corner to (-48, -48), which brings its middle onto the environment's origin,
  // where the props are measured from.
  AddMeshObject("Ground", env, GroundMesh(), {-half, 0.0f, -half});
  AddMeshObject("Props", env, PropsMesh(), {0.0f, 0.0f, 0.0f});
  AddPyramid(env);
  AddCurrentJeep(env, contentDir);

  GameObject& view = GameObject::Create("Main Camera");
  view.tag = "MainCamera";
  auto& camera = view.AddComponent<render::Camera>();
  camera.fieldOfView = 50.0f;
  camera.farClipPlane = 400.0f;
  // The camera is not a child of the environment, so its target is shifted by the same offset; a
  // change of the origin then keeps the view on the clearing.
  view.AddComponent<world::BackdropDrift>().target += BackdropOrigin;
  return env;
}

}  // namespace trailhead::content
