/*
 * Gives rough and muddy ground its look and its effect on driving, and builds the fences' meshes.
 * Patches become stones or puddles scattered by a seeded hash, while fences become posts and rails
 * that follow the terrain. At each fixed step the drag component gathers the car's wheel
 * positions, works out a mean deceleration from the patches under them and applies it as a force
 * against the motion. Scattering and drag both ask `GroundPatchCover`, so what is drawn and what
 * holds the jeep back follow the same wandering edge.
 */
#include "content/level_ground.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/palette.h"
#include "platform/vehicle/car_controller.h"

namespace trailhead::content {
namespace {

using render::MeshBuilder;
using render::Palette;
using render::Rgb;

// Scrambles the bits so that neighbouring inputs give unrelated outputs, and distinct inputs stay
// distinct. Zero maps to zero, which is why the callers add something to an index or a state
// first.
std::uint32_t Mix(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// Steps the caller's state and returns one of 10000 evenly spaced values from 0 to 1, both ends
// included. Each draw changes those after it, so adding or removing one reshuffles the rest of the
// patch.
float Unit(std::uint32_t& state) {
  state = Mix(state + 0x9E3779B9u);
  return static_cast<float>(state % 10000u) / 9999.0f;
}

// A frame standing on the ground at `xz`, its up along the ground's normal, turned by `yaw`.
glm::mat4 OnGround(const physics::TerrainData& terrain, glm::vec2 xz, float yaw, float lift) {
  const glm::vec3 up = terrain.NormalAt(xz.x, xz.y);
  glm::vec3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
  // The heading starts out level, so on sloping ground it is not square to `up`. Taking `right`
  // from it and then `forward` from `right` and `up` gives a right-handed frame that lies on the
  // slope.
  const glm::vec3 right = glm::normalize(glm::cross(up, forward));
  forward = glm::cross(right, up);
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(right, 0.0f);
  m[1] = glm::vec4(up, 0.0f);
  m[2] = glm::vec4(forward, 0.0f);
  m[3] = glm::vec4(xz.x, terrain.SurfaceHeightAt(xz.x, xz.y) + lift, xz.y, 1.0f);
  return m;
}

// Flat-shaded triangles from `apex` to each pair of neighbouring `corners`, in `frame`,
// wound to face up.
void Fan(render::Mesh& mesh, const glm::mat4& frame, const glm::vec3& apex,
         const std::vector<glm::vec3>& corners, const glm::vec4& color) {
  const glm::vec3 top = glm::vec3(frame * glm::vec4(apex, 1.0f));
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const glm::vec3 a = glm::vec3(frame * glm::vec4(corners[i], 1.0f));
    const glm::vec3 b = glm::vec3(frame * glm::vec4(corners[(i + 1) % corners.size()], 1.0f));
    // Taken from the corners after the transform, so a frame that squashes the shape still gives
    // true normals. Vertices are not shared between triangles, as each face needs its own normal.
    glm::vec3 normal = glm::cross(b - top, a - top);
    const bool flip = normal.y < 0.0f;
    normal = glm::normalize(flip ? -normal : normal);
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const glm::vec3& corner : {top, flip ? a : b, flip ? b : a})
      mesh.vertices.push_back({corner, normal, color, {corner.x, corner.z}});
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
  }
}

glm::vec4 RockColor(int mode) {
  switch (mode) {
    case 1:
      return Rgb(Palette::DesertRock);
    case 2:
      return Rgb(0x6F7F90);
    default:
      return Rgb(0x77736A);
  }
}

void Rocks(render::Mesh& mesh, const physics::TerrainData& terrain, const LevelGroundPatch& patch,
           int mode, std::uint32_t state) {
  // About one stone per 25 square metres: enough to read as rough from the road.
  const float area = std::numbers::pi_v<float> * patch.radiusM * patch.radiusM;
  // A radius of 12 covers about 452 square metres and asks for 18 stones; beyond a radius of about
  // 19 the count stays at 45. With three tries per stone, a patch mostly under water ends up with
  // fewer instead of looping on.
  const int count = std::clamp(static_cast<int>(area / 25.0f), 6, 45);
  const glm::vec4 rock = RockColor(mode);
  for (int i = 0, tries = 0; i < count && tries < count * 3; ++tries) {
    const float angle = Unit(state) * 2.0f * std::numbers::pi_v<float>;
    // The square root spreads the stones evenly over the disc; without it they would crowd the
    // centre. The 1.1 reaches the places where the edge wanders out past the radius.
    const float out = std::sqrt(Unit(state)) * patch.radiusM * 1.1f;
    const glm::vec2 xz = patch.xzM + glm::vec2(std::cos(angle), std::sin(angle)) * out;
    if (GroundPatchCover(patch, xz) < 0.7f || terrain.WaterHeightAt(xz.x, xz.y)) continue;
    ++i;
    // Multiplying two draws favours small stones: sizes run from 0.35 to 1.05 but average about
    // 0.53.
    const float size = 0.35f + 0.7f * Unit(state) * Unit(state);
    const glm::mat4 at = OnGround(terrain, xz, Unit(state) * 3.0f, 0.0f);
    const float shade = 0.8f + 0.3f * Unit(state);
    // Four faces round a leaning top, the foot a little under the ground on any slope.
    const glm::vec3 apex(size * 0.3f * (Unit(state) - 0.5f), size * (0.45f + 0.4f * Unit(state)),
                         size * 0.3f * (Unit(state) - 0.5f));
    std::vector<glm::vec3> foot;
    for (int c = 0; c < 4; ++c) {
      // The corners sit a quarter turn apart, about 1.57 radians, and shift by at most 0.4, so
      // they keep their order round the stone and the faces do not cross.
      const float a = static_cast<float>(c) * 0.5f * std::numbers::pi_v<float> + 0.4f * Unit(state);
      foot.push_back({std::cos(a) * size, -0.08f, std::sin(a) * size * 0.8f});
    }
    Fan(mesh, at, apex, foot, glm::vec4(glm::vec3(rock) * shade, 1.0f));
  }
}

void Puddles(render::Mesh& mesh, const physics::TerrainData& terrain, const LevelGroundPatch& patch,
             int mode, std::uint32_t state) {
  const float area = std::numbers::pi_v<float> * patch.radiusM * patch.radiusM;
  const int count = std::clamp(static_cast<int>(area / 35.0f), 3, 30);
  // Standing water, dark with the mud under it, a glint lighter than the mud.
  const glm::vec4 water =
      mode == 2 ? Rgb(0x9FB4C8) : glm::mix(Rgb(Palette::Water), Rgb(0x3A2A1C), 0.55f);
  for (int i = 0, tries = 0; i < count && tries < count * 3; ++tries) {
    const float angle = Unit(state) * 2.0f * std::numbers::pi_v<float>;
    const float out = std::sqrt(Unit(state)) * patch.radiusM * 0.9f;
    const glm::vec2 xz = patch.xzM + glm::vec2(std::cos(angle), std::sin(angle)) * out;
    if (GroundPatchCover(patch, xz) < 0.9f || terrain.WaterHeightAt(xz.x, xz.y)) continue;
    ++i;
    const float radius = 0.8f + 1.6f * Unit(state);
    // The lift of 0.08 m keeps the flat puddle from sinking into the ground it lies on, and the
    // scale narrows it along the frame's Z into an oval.
    const glm::mat4 at = glm::scale(OnGround(terrain, xz, Unit(state) * 3.0f, 0.08f),
                                    glm::vec3(1.0f, 1.0f, 0.55f + 0.4f * Unit(state)));
    std::vector<glm::vec3> rim;
    for (int c = 0; c < 6; ++c) {
      const float a = static_cast<float>(c) * std::numbers::pi_v<float> / 3.0f;
      rim.push_back(glm::vec3(std::cos(a), 0.0f, std::sin(a)) * radius *
                    (0.8f + 0.3f * Unit(state)));
    }
    Fan(mesh, at, glm::vec3(0.0f), rim, water);
  }
}

// A rail's four long faces (its ends hide in the posts), 0.16 m high and 0.08 m thick, along
// the frame's Z.
void Rail(render::Mesh& mesh, const glm::mat4& frame, float length, const glm::vec4& color) {
  const glm::vec3 half(0.04f, 0.08f, 0.5f * length);
  // Each pair is a face's outward direction and the direction across it. Outward cross across
  // gives +Z in all four, which keeps the corner order below facing outwards; a changed pair has
  // to keep that.
  const glm::vec3 sides[4][2] = {{{1, 0, 0}, {0, 1, 0}},
                                 {{0, 1, 0}, {-1, 0, 0}},
                                 {{-1, 0, 0}, {0, -1, 0}},
                                 {{0, -1, 0}, {1, 0, 0}}};
  const glm::mat3 turn(frame);
  for (const auto& side : sides) {
    const glm::vec3 out = side[0];
    const glm::vec3 across = side[1];
    const glm::vec3 normal = glm::normalize(turn * out);
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const glm::vec2 corner :
         {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
      const glm::vec3 local =
          out * half + across * half * corner.x + glm::vec3(0.0f, 0.0f, half.z * corner.y);
      const glm::vec3 world = glm::vec3(frame * glm::vec4(local, 1.0f));
      mesh.vertices.push_back({world, normal, color, {world.x, world.z}});
    }
    mesh.indices.insert(mesh.indices.end(),
                        {first, first + 1, first + 2, first, first + 2, first + 3});
  }
}

}  // namespace

render::Mesh GroundPatchMesh(const physics::TerrainData& terrain,
                             const std::vector<LevelGroundPatch>& patches, int mode,
                             std::uint32_t seed) {
  render::Mesh mesh;
  for (std::size_t i = 0; i < patches.size(); ++i) {
    // Each patch starts from a state made of the seed and its index, so its layout does not depend
    // on how many draws the earlier patches used. Reordering the patches does change it.
    const std::uint32_t state = Mix(seed ^ Mix(static_cast<std::uint32_t>(i) + 1u));
    if (patches[i].kind == GroundKind::Mud) {
      Puddles(mesh, terrain, patches[i], mode, state);
    } else {
      Rocks(mesh, terrain, patches[i], mode, state);
    }
  }
  mesh.MarkChanged();
  return mesh;
}

render::Mesh FenceMesh(const physics::TerrainData& terrain, const LevelFence& fence, int mode) {
  constexpr float PanelM = 4.0f;
  const glm::vec4 post = Rgb(0x5E4026);
  const glm::vec4 rail = mode == 2 ? Rgb(0x9A4A38) : Rgb(0xB08250);
  render::Mesh mesh;
  const auto ground = [&](glm::vec2 p) {
    return glm::vec3(p.x, terrain.SurfaceHeightAt(p.x, p.y), p.y);
  };
  const auto addPost = [&](glm::vec2 p) {
    // The 1.5 m post is centred 0.45 m above the ground, so it reaches from 0.3 m below to 1.2 m
    // above and leaves no gap on a slope.
    MeshBuilder::Append(mesh, MeshBuilder::Box({0.2f, 1.5f, 0.2f}, post),
                        glm::translate(glm::mat4(1.0f), ground(p) + glm::vec3(0.0f, 0.45f, 0.0f)));
  };
  for (std::size_t s = 1; s < fence.pointsM.size(); ++s) {
    const glm::vec2 a = fence.pointsM[s - 1];
    const glm::vec2 b = fence.pointsM[s];
    const float length = glm::length(b - a);
    // Rounding up keeps panels at 4 m or less: a 10 m stretch gets 3 of about 3.33 m. Each panel
    // adds only its end post, so the very first post is added separately and corners do not get
    // two.
    const int panels = std::max(1, static_cast<int>(std::ceil(length / PanelM)));
    if (s == 1) addPost(a);
    for (int i = 0; i < panels; ++i) {
      const glm::vec2 from = glm::mix(a, b, static_cast<float>(i) / static_cast<float>(panels));
      const glm::vec2 to = glm::mix(a, b, static_cast<float>(i + 1) / static_cast<float>(panels));
      addPost(to);
      // Rails run straight from post to post, sloping with the ground between them.
      const glm::vec3 p0 = ground(from);
      const glm::vec3 p1 = ground(to);
      const glm::vec3 forward = glm::normalize(p1 - p0);
      const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward));
      glm::mat4 frame(1.0f);
      frame[0] = glm::vec4(right, 0.0f);
      frame[1] = glm::vec4(glm::cross(forward, right), 0.0f);
      frame[2] = glm::vec4(forward, 0.0f);
      const float span = glm::length(p1 - p0);
      for (const float y : {0.45f, 0.95f}) {
        frame[3] = glm::vec4(0.5f * (p0 + p1) + glm::vec3(0.0f, y, 0.0f), 1.0f);
        Rail(mesh, frame, span, rail);
      }
    }
  }
  mesh.MarkChanged();
  return mesh;
}

// Averages over all the wheels given, counting those in the air or off the patches as zero. With
// two of four wheels deep in mud at 10 m/s, each of the two gives 3 + 0.45 * 10 = 7.5, and the
// result is 3.75.
float LevelGroundDrag::DecelerationMps2(const std::vector<glm::vec3>& wheelCentres,
                                        float wheelRadiusM, float speedMps) const {
  if (terrain == nullptr || wheelCentres.empty()) return 0.0f;
  float total = 0.0f;
  for (const glm::vec3& centre : wheelCentres) {
    const glm::vec2 xz(centre.x, centre.z);
    // Only a wheel on the ground drags: one in the air over a patch rolls free.
    if (centre.y - wheelRadiusM - terrain->SurfaceHeightAt(xz.x, xz.y) > 0.3f) continue;
    float wheel = 0.0f;
    for (const LevelGroundPatch& patch : patches) {
      const float cover = GroundPatchCover(patch, xz);
      if (cover <= 0.0f) continue;
      const GroundDrag& drag = GroundDragOf(patch.kind);
      // Where patches overlap the strongest one counts; they do not add up.
      wheel = std::max(wheel, cover * (drag.resistanceMps2 + drag.perSpeedPerS * speedMps));
    }
    total += wheel;
  }
  return total / static_cast<float>(wheelCentres.size());
}

void LevelGroundDrag::FixedUpdate() {
  if (patches.empty() || terrain == nullptr) return;
  // The car is looked up until one is found and then kept in `car_`, so the search does not run on
  // every step.
  if (!car_) {
    if (engine::Engine* engine = engine::Engine::Current())
      car_ = engine->FindObjectOfType<vehicle::CarController>();
    if (!car_) return;
  }
  vehicle::CarController& car = *car_;
  physics::Rigidbody& body = car.rigidbody();
  if (body.isKinematic() || !car.enabled()) return;
  std::vector<glm::vec3> wheels;
  for (int i = 0; i < car.wheelCount(); ++i) {
    if (const engine::Transform* wheel = car.wheel(static_cast<vehicle::WheelPosition>(i)))
      wheels.push_back(wheel->position());
  }
  const glm::vec3 velocity = body.velocity();
  // Only the level part of the velocity is braked, so a fall or a jump keeps its vertical speed.
  const glm::vec3 ground(velocity.x, 0.0f, velocity.z);
  const float speed = glm::length(ground);
  if (speed < 0.05f) return;
  float deceleration = DecelerationMps2(wheels, car.tuning().wheelRadiusM, speed);
  // Never more than stops it within the step: the ground holds back, it does not push.
  deceleration = std::min(deceleration, speed / engine::Time::fixedDeltaTime());
  // Multiplying by the mass makes the slowdown the same for a light and a heavy jeep. The division
  // by `speed` relies on the early return above for near-standstill.
  if (deceleration > 0.0f) body.AddForce(-ground / speed * (deceleration * body.mass()));
}

}  // namespace trailhead::content
