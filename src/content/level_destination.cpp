/*
 * Assembles the buildings, tents and trees a mission ends at from simple shapes, as one mesh plus
 * a list of collision boxes. A local builder holds both while the parts go in: each shape call
 * appends to the mesh, and the parts meant to stop a jeep also record a box. One switch lays out
 * the parts of the requested kind, and the builder's contents are then moved out as the result. No
 * state is shared between calls.
 */
#include "content/level_destination.h"

#include <algorithm>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/mesh_builder.h"
#include "platform/render/palette.h"

namespace trailhead::content {
namespace {

using render::MeshBuilder;
using render::Palette;
using render::Rgb;

constexpr std::uint32_t Wood = 0xA8743F;
constexpr std::uint32_t DarkWood = 0x6E4B2A;
constexpr std::uint32_t Thatch = 0xC9A15A;
constexpr std::uint32_t RedRoof = 0xB0413E;
constexpr std::uint32_t Tin = 0x8FA3B8;
constexpr std::uint32_t Canvas = 0xEDE6D6;
constexpr std::uint32_t Plaster = 0xE8DCC4;
constexpr std::uint32_t Stone = 0x8C8479;
constexpr std::uint32_t Green = 0x3F6B3A;

// Collects one set-piece in its own frame, in metres, with -Z as the front and yaw in degrees. The
// mesh and the boxes are filled separately, so a shape that skips `Solid` is seen but does not
// stop a jeep.
class SetPiece {
 public:
  // The matrix turns a part about its own upright axis first and then moves it, so `yawDeg` does
  // not swing it round the set-piece's origin. Shapes centred on their own origin need `y` at half
  // their height to stand on the ground.
  glm::mat4 At(float x, float z, float yawDeg = 0.0f, float y = 0.0f) const {
    return glm::rotate(glm::translate(glm::mat4(1.0f), {x, y, z}), glm::radians(yawDeg),
                       {0.0f, 1.0f, 0.0f});
  }

  // Walls and a four-sided roof, with a dark door on the front.
  void Hut(float x, float z, float yaw, glm::vec3 size, std::uint32_t walls, std::uint32_t roof) {
    const glm::mat4 base = At(x, z, yaw);
    Add(MeshBuilder::Box(size, Rgb(walls)), glm::translate(base, {0.0f, size.y * 0.5f, 0.0f}));
    Solid(x, z, yaw, size);
    const float widest = std::max(size.x, size.z);
    const float pitch = 0.55f * widest;
    // A four-sided cone turned by 45 degrees lies square on the walls, then is squashed to
    // their shape, its eaves overhanging a little.
    glm::mat4 cap = glm::translate(base, {0.0f, size.y + pitch * 0.5f, 0.0f});
    // glm multiplies on the right, so the cone is turned first and squashed afterwards, along the
    // walls' axes; the other way round the roof would skew. A hut 10 by 6 gets the factors 1 and
    // 0.6.
    cap = glm::scale(cap, {size.x / widest, 1.0f, size.z / widest});
    cap = glm::rotate(cap, std::numbers::pi_v<float> * 0.25f, {0.0f, 1.0f, 0.0f});
    // A square with its corners at r times sqrt 2 has its sides at r, here half the wider wall
    // plus 0.4. For the 10 by 6 hut the eaves reach 5.4 and, once squashed, 3.24, past walls at 5
    // and 3.
    Add(MeshBuilder::Cone((0.5f * widest + 0.4f) * std::numbers::sqrt2_v<float>, pitch, 4,
                          Rgb(roof)),
        cap);
    Add(MeshBuilder::Box({1.0f, 1.9f, 0.1f}, Rgb(DarkWood)),
        glm::translate(base, {0.0f, 0.95f, -size.z * 0.5f - 0.03f}));
  }

  void Tent(float x, float z, float radius, float height, std::uint32_t color) {
    Add(MeshBuilder::Cone(radius, height, 4, Rgb(color)),
        glm::rotate(At(x, z, 0.0f, height * 0.5f), 0.785f, {0.0f, 1.0f, 0.0f}));
    // The lower half of the pyramid, a little inside its sloping sides.
    const float side = radius * std::numbers::sqrt2_v<float> * 0.8f;
    // The tent's square foot has sides of `radius` times sqrt 2, about 3.68 for a radius of 2.6.
    // The box takes 0.8 of that, 2.94, and is 1.44 high for a tent of 3.2.
    Solid(x, z, 0.0f, {side, height * 0.45f, side});
  }

  void Flag(float x, float z, float height, std::uint32_t color) {
    Add(MeshBuilder::Box({0.12f, height, 0.12f}, Rgb(Palette::SecondaryButton)),
        At(x, z, 0.0f, height * 0.5f));
    Add(MeshBuilder::Box({1.3f, 0.8f, 0.05f}, Rgb(color)), At(x + 0.7f, z, 0.0f, height - 0.45f));
  }

  void Crate(float x, float z, float size, std::uint32_t color, float yaw = 0.0f) {
    Add(MeshBuilder::Box(glm::vec3(size), Rgb(color)), At(x, z, yaw, size * 0.5f));
    Solid(x, z, yaw, glm::vec3(size));
  }

  void Block(float x, float z, glm::vec3 size, std::uint32_t color, float yaw = 0.0f,
             float y = 0.0f) {
    Add(MeshBuilder::Box(size, Rgb(color)), At(x, z, yaw, y + size.y * 0.5f));
    // Posts thinner than a hand and boards are left open, so the jeep brushes past them.
    if (std::min(size.x, size.z) >= 0.3f) Solid(x, z, yaw, size, y);
  }

  void Well(float x, float z) {
    Add(MeshBuilder::Cylinder(1.1f, 0.9f, 8, Rgb(Stone)), At(x, z, 0.0f, 0.45f));
    Solid(x, z, 0.0f, {2.0f, 0.9f, 2.0f});
    Block(x - 0.9f, z, {0.15f, 2.2f, 0.15f}, DarkWood);
    Block(x + 0.9f, z, {0.15f, 2.2f, 0.15f}, DarkWood);
    Block(x, z, {2.1f, 0.15f, 0.15f}, DarkWood, 0.0f, 2.2f);
  }

  void Tree(float x, float z, float height) {
    Block(x, z, {0.4f, height * 0.45f, 0.4f}, DarkWood);
    // Only the trunk has a collision box, not the crown. The crown spans 0.45 to 1.15 of `height`,
    // so a tree asked for at 7 stands about 8 m tall.
    Add(MeshBuilder::Cone(height * 0.3f, height * 0.7f, 5, Rgb(Green)),
        At(x, z, 0.0f, height * 0.45f + height * 0.35f));
  }

  void Sign(float x, float z, std::uint32_t board) {
    Block(x - 0.8f, z, {0.14f, 2.4f, 0.14f}, DarkWood);
    Block(x + 0.8f, z, {0.14f, 2.4f, 0.14f}, DarkWood);
    Block(x, z - 0.08f, {2.2f, 0.8f, 0.1f}, board, 0.0f, 1.6f);
  }

  // Moves the mesh and the boxes out, so it has to be the last call on a set-piece.
  DestinationModel Take() {
    mesh_.MarkChanged();
    return {std::move(mesh_), std::move(solids_)};
  }

 private:
  void Solid(float x, float z, float yaw, glm::vec3 size, float y = 0.0f) {
    solids_.push_back({{x, y + size.y * 0.5f, z}, size, yaw});
  }

  void Add(const render::Mesh& part, const glm::mat4& transform) {
    MeshBuilder::Append(mesh_, part, transform);
  }

  render::Mesh mesh_;
  std::vector<DestinationSolid> solids_;
};

}  // namespace

render::Mesh DestinationMesh(DestinationKind kind) { return BuildDestination(kind).mesh; }

// A new kind needs its own case here: a value that matches none leaves the mesh without parts and
// the list of boxes empty.
DestinationModel BuildDestination(DestinationKind kind) {
  SetPiece p;
  switch (kind) {
    case DestinationKind::Village:
      p.Hut(-6.5f, 1.0f, 12.0f, {4.5f, 2.6f, 4.0f}, Wood, Thatch);
      p.Hut(0.5f, 4.0f, -4.0f, {5.0f, 2.8f, 4.5f}, Plaster, Thatch);
      p.Hut(7.0f, 0.5f, -15.0f, {4.0f, 2.4f, 4.0f}, Wood, Thatch);
      p.Well(-1.5f, -3.5f);
      p.Tree(-10.5f, 6.0f, 7.0f);
      p.Tree(10.5f, 6.5f, 6.0f);
      break;
    case DestinationKind::Lodge:
      p.Hut(0.0f, 3.0f, 0.0f, {10.0f, 3.4f, 6.0f}, DarkWood, RedRoof);
      p.Block(0.0f, -0.9f, {8.0f, 0.3f, 2.0f}, Wood);
      p.Crate(-6.5f, -1.0f, 1.1f, Wood, 15.0f);
      p.Crate(6.5f, -0.5f, 1.0f, Wood, -10.0f);
      p.Sign(-4.0f, -3.0f, 0x2E6B3A);
      break;
    case DestinationKind::Plantation:
      p.Hut(0.0f, 4.0f, 0.0f, {9.0f, 3.2f, 5.5f}, Plaster, RedRoof);
      for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 4; ++i) {
          const float x = -12.0f + static_cast<float>(row) * 2.5f;
          p.Tree(x, -2.0f + static_cast<float>(i) * 3.0f, 3.5f);
          p.Tree(-x, -2.0f + static_cast<float>(i) * 3.0f, 3.5f);
        }
      }
      p.Crate(4.5f, 0.0f, 1.0f, Wood);
      break;
    case DestinationKind::Camp:
      p.Tent(-6.0f, 2.0f, 2.6f, 3.2f, Palette::PrimaryButton);
      p.Tent(0.0f, 5.0f, 3.2f, 3.8f, Canvas);
      p.Tent(6.0f, 2.5f, 2.6f, 3.2f, Palette::Danger);
      p.Flag(-9.5f, -2.0f, 5.0f, Palette::Danger);
      p.Flag(9.5f, -2.0f, 5.0f, Palette::PrimaryButton);
      p.Block(0.0f, -1.0f, {4.0f, 0.9f, 1.2f}, Tin);
      p.Crate(-3.0f, -2.5f, 0.9f, Wood, 20.0f);
      break;
    case DestinationKind::Station:
      p.Hut(0.0f, 3.0f, 0.0f, {7.0f, 3.0f, 5.0f}, Plaster, 0x6E7F5C);
      p.Block(7.5f, 4.0f, {2.2f, 7.0f, 2.2f}, DarkWood);
      p.Block(7.5f, 4.0f, {3.2f, 0.3f, 3.2f}, Wood, 0.0f, 7.0f);
      p.Flag(-5.5f, -1.5f, 6.0f, Palette::Success);
      p.Sign(-2.5f, -2.5f, 0x2E6B3A);
      break;
    case DestinationKind::DigSite:
      p.Tent(-5.0f, 3.0f, 3.0f, 2.6f, Canvas);
      p.Block(3.0f, 2.0f, {7.0f, 0.6f, 5.0f}, 0x9C6B43);
      // It stands on the 0.6 m block below. At 0.3 m thick it just meets the limit in `Block` and
      // gets a collision box.
      p.Block(3.0f, 2.0f, {5.5f, 1.2f, 0.3f}, 0x7A5230, 0.0f, 0.6f);
      p.Crate(-1.0f, -1.5f, 1.0f, Wood, 10.0f);
      p.Crate(0.3f, -1.8f, 0.8f, Wood, -25.0f);
      p.Flag(8.0f, -1.5f, 4.5f, Palette::PrimaryButton);
      break;
    case DestinationKind::Hut:
      p.Hut(0.0f, 3.0f, 0.0f, {6.0f, 2.8f, 5.0f}, DarkWood, Tin);
      p.Block(4.5f, 2.0f, {2.4f, 1.2f, 3.0f}, Wood);
      p.Block(-4.3f, 1.5f, {1.6f, 0.9f, 2.5f}, 0x7A5230);
      p.Block(0.0f, 4.0f, {0.8f, 5.2f, 0.8f}, Stone);
      break;
    case DestinationKind::BorderPost:
      p.Hut(-5.0f, 2.0f, 0.0f, {3.5f, 2.8f, 3.5f}, Plaster, RedRoof);
      p.Block(4.0f, 1.0f, {0.4f, 1.2f, 0.4f}, Palette::Danger);
      // The bar spans x from 0.5 to 7.5 but is only 0.25 m thick, so it gets no collision box; a
      // jeep is stopped just by the 0.4 m post at its middle.
      p.Block(4.0f, 1.0f, {7.0f, 0.25f, 0.25f}, 0xF2F2F2, 0.0f, 1.1f);
      p.Flag(-8.5f, -1.0f, 6.0f, Palette::Danger);
      p.Sign(1.0f, 4.0f, Palette::SecondaryButton);
      break;
  }
  return p.Take();
}

}  // namespace trailhead::content
