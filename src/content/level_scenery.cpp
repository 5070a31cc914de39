#include "content/level_scenery.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/level_terrain.h"
#include "platform/engine/game_object.h"
#include "platform/nav/route_planner.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"

namespace trailhead::content {
namespace {

using render::MeshBuilder;
using render::Palette;
using render::Rgb;

// One candidate spot every GridM metres, moved by up to JitterM, kept with KeepChance: about
// a hundred and fifty pieces, some 12 000 triangles on top of the ground's.
constexpr float GridM = 26.0f;
constexpr float JitterM = 9.0f;
constexpr float KeepChance = 0.85f;
// The scenery's meshes, per side: tiles behind the camera are left out of a frame.
constexpr int Tiles = 4;
// Clearances, metres.
constexpr float EdgeM = 6.0f;        // from the terrain's border
constexpr float RoadM = 4.0f;        // from a road's flat edge
constexpr float WaterM = 9.0f;       // from a fail zone's rim
constexpr float PlacedM = 12.0f;     // from the start, parking, gates and zones
constexpr float WalkM = 4.0f;        // from props and pedestrians' paths
constexpr float LineM = 8.0f;        // from the driving lines a route planner finds
constexpr float SolidLineM = 10.0f;  // solid pieces, from those lines
constexpr float MaxSlopeDeg = 28.0f;
// The gentle grids a careful driver tries first, from the gentlest up.
constexpr float GentlestSlopeDeg = 10.0f;
constexpr float SlopeStepDeg = 4.0f;

using Lines = std::vector<std::vector<glm::vec2>>;

// The lines a driver takes across the level, from the start to the parking point through the
// checkpoints and pick-up zones, as the route planner finds them on the bare ground. Planned on the
// usual grid and on the gentlest one that still reaches the parking point (careful drivers with
// cargo keep to gentle ground), so both kinds of line stay clear.
Lines DrivingLines(const LevelDefinition& level, const physics::TerrainData& terrain) {
  const auto at = [&](const glm::vec2& xz) {
    return glm::vec3(xz.x, terrain.HeightAt(xz.x, xz.y), xz.y);
  };
  std::vector<glm::vec2> stops{level.start.xzM};
  for (const LevelBox& box : level.checkpoints) stops.push_back(box.pose.xzM);
  for (const LevelBox& box : level.pickUpZones) stops.push_back(box.pose.xzM);
  const glm::vec2 goal = level.parking.pose.xzM;
  // The lines the level's own planner finds: along the trail and over its bridges, so that the
  // scenery may close the shortcuts across the open ground.
  const nav::RoutePlannerSettings usual = LevelRouteSettings(level);
  Lines lines;
  bool gentleFound = false;
  for (float slope = GentlestSlopeDeg; slope <= usual.maxSlopeDeg; slope += SlopeStepDeg) {
    const bool last = slope + SlopeStepDeg > usual.maxSlopeDeg;
    if (gentleFound && !last) continue;
    nav::RoutePlannerSettings settings = usual;
    settings.maxSlopeDeg = last ? usual.maxSlopeDeg : slope;
    nav::RoutePlanner planner;
    planner.Build(terrain, settings, nullptr);
    if (!last && !planner.HasPath(at(stops.front()), at(goal))) continue;
    gentleFound = true;
    for (const glm::vec2& from : stops) {
      for (const glm::vec2& to : {goal, stops.front()}) {
        std::vector<glm::vec3> corners;
        if (from == to || !planner.FindPath(at(from), at(to), &corners)) continue;
        std::vector<glm::vec2>& line = lines.emplace_back();
        for (const glm::vec3& corner : corners) line.emplace_back(corner.x, corner.z);
      }
    }
  }
  return lines;
}

float DistanceToLines(const Lines& lines, const glm::vec2& spot) {
  float best = std::numeric_limits<float>::max();
  for (const std::vector<glm::vec2>& line : lines) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      const glm::vec2 ab = line[i + 1] - line[i];
      const float length2 = glm::dot(ab, ab);
      const float t =
          length2 > 0.0f ? std::clamp(glm::dot(spot - line[i], ab) / length2, 0.0f, 1.0f) : 0.0f;
      best = std::min(best, glm::length(spot - (line[i] + ab * t)));
    }
  }
  return best;
}

class Scatter {
 public:
  Scatter(const LevelDefinition& level, const physics::TerrainData& terrain, std::uint32_t seed)
      : level_(level), terrain_(terrain), random_(seed), lines_(DrivingLines(level, terrain)) {}

  LevelScenery Make() {
    const float size = terrain_.sizeM();
    const glm::vec2 origin(terrain_.origin.x, terrain_.origin.z);
    std::vector<render::Mesh> tiles(static_cast<std::size_t>(Tiles * Tiles));
    for (float z = EdgeM; z < size - EdgeM; z += GridM) {
      for (float x = EdgeM; x < size - EdgeM; x += GridM) {
        const glm::vec2 spot = origin + glm::vec2(x, z) + glm::vec2(Signed(), Signed()) * JitterM;
        if (Uniform(0.0f, 1.0f) > KeepChance || !Clear(spot, origin, size)) continue;
        const glm::ivec2 tile =
            glm::clamp(glm::ivec2((spot - origin) / size * static_cast<float>(Tiles)),
                       glm::ivec2(0), glm::ivec2(Tiles - 1));
        mesh_ = &tiles[static_cast<std::size_t>(tile.y * Tiles + tile.x)];
        Place(spot);
      }
    }
    LevelScenery scenery;
    for (render::Mesh& tile : tiles) {
      if (tile.vertices.empty()) continue;
      tile.MarkChanged();
      scenery.meshes.push_back(std::make_shared<const render::Mesh>(std::move(tile)));
    }
    scenery.solids = std::move(solids_);
    return scenery;
  }

 private:
  float Uniform(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random_);
  }
  float Signed() { return Uniform(-1.0f, 1.0f); }

  static bool Near(const glm::vec2& spot, const glm::vec2& at, float distance) {
    return glm::length(spot - at) < distance;
  }

  bool Clear(const glm::vec2& spot, const glm::vec2& origin, float size) const {
    const glm::vec2 local = spot - origin;
    if (local.x < EdgeM || local.y < EdgeM || local.x > size - EdgeM || local.y > size - EdgeM)
      return false;
    if (RoadEdgeDistanceM(terrain_, spot) < RoadM) return false;
    if (terrain_.SlopeDegAt(spot.x, spot.y) > MaxSlopeDeg) return false;
    for (const physics::WaterRect& water : terrain_.waters) {
      if (glm::length(spot - glm::clamp(spot, water.minXZ, water.maxXZ)) < WaterM) return false;
    }
    return ClearOfMission(spot) && ClearOfLines(spot);
  }

  bool ClearOfLines(const glm::vec2& spot) const { return DistanceToLines(lines_, spot) >= LineM; }

  bool ClearOfMission(const glm::vec2& spot) const {
    const LevelDefinition& d = level_;
    if (Near(spot, d.start.xzM, PlacedM) || Near(spot, d.end.xzM, PlacedM) ||
        Near(spot, d.parking.pose.xzM, PlacedM) || Near(spot, d.cameraEnd.xzM, WalkM))
      return false;
    const auto boxes = [&](const std::vector<LevelBox>& list) {
      return std::none_of(list.begin(), list.end(),
                          [&](const LevelBox& b) { return Near(spot, b.pose.xzM, PlacedM); });
    };
    if (!boxes(d.checkpoints) || !boxes(d.pickUpZones)) return false;
    for (const LevelAreaTrigger& area : d.areaTriggers)
      if (Near(spot, area.box.pose.xzM, PlacedM)) return false;
    for (const LevelDoor& door : d.doors)
      if (Near(spot, door.pose.xzM, PlacedM + door.fenceM)) return false;
    for (const LevelPad& pad : d.terrain.pads)
      if (Near(spot, pad.xzM, pad.radiusM + 2.0f)) return false;
    for (const LevelProp& prop : d.props)
      if (Near(spot, prop.xzM, WalkM)) return false;
    for (const LevelPedestrian& walker : d.pedestrians)
      for (const glm::vec2& point : walker.pointsM)
        if (Near(spot, point, WalkM + 2.0f)) return false;
    for (const glm::vec2& point : d.introPathM)
      if (Near(spot, point, PlacedM)) return false;
    // A bridge's ends are driven onto from the bank.
    for (const LevelBridge& bridge : d.bridges)
      if (Near(spot, bridge.fromXZM, PlacedM) || Near(spot, bridge.toXZM, PlacedM)) return false;
    for (const LevelFence& fence : d.fences)
      if (DistanceToLines({fence.pointsM}, spot) < 2.0f) return false;
    return true;
  }

  glm::vec3 Ground(const glm::vec2& spot) const {
    return {spot.x, terrain_.HeightAt(spot.x, spot.y), spot.y};
  }

  void Add(const render::Mesh& part, const glm::mat4& at) { MeshBuilder::Append(*mesh_, part, at); }

  glm::mat4 Placement(const glm::vec3& foot, float scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), foot);
    m = glm::rotate(m, Uniform(0.0f, 6.2831853f), glm::vec3(0.0f, 1.0f, 0.0f));
    return glm::scale(m, glm::vec3(scale));
  }

  // Routes do not plan around scenery (its layer is left out of the level's planner), so a
  // piece is solid only when it stands clear of the driving lines; the few nearer ones are
  // scenery the jeep drives through.
  void Solid(const glm::vec3& foot, float width, float height) {
    if (DistanceToLines(lines_, {foot.x, foot.z}) < SolidLineM) return;
    solids_.push_back({foot, {width, height, width}});
  }

  void Place(const glm::vec2& spot) {
    const glm::vec3 foot = Ground(spot);
    const float pick = Uniform(0.0f, 1.0f);
    switch (level_.mode) {
      case 1:
        if (pick < 0.45f) return Rock(foot, Rgb(Palette::DesertRock), Rgb(Palette::SandDark));
        if (pick < 0.8f) return Cactus(foot);
        return Bush(foot, Rgb(0xA8904E), 0.8f);
      case 2:
        if (pick < 0.6f) return Pine(foot, true);
        if (pick < 0.85f) return Rock(foot, Rgb(Palette::IceRock), Rgb(Palette::SnowShade));
        return Bush(foot, Rgb(Palette::SnowShade), 1.0f);
      default:
        if (pick < 0.45f) return Broadleaf(foot);
        if (pick < 0.75f) return Pine(foot, false);
        return Bush(foot, Rgb(0x3B7F3A), 1.3f);
    }
  }

  // A trunk under three round clumps of leaves.
  void Broadleaf(const glm::vec3& foot) {
    const float scale = Uniform(0.85f, 1.35f);
    const glm::mat4 at = Placement(foot, scale);
    Add(MeshBuilder::Cylinder(0.3f, 3.2f, 5, Rgb(0x6B4A2E)),
        glm::translate(at, {0.0f, 1.6f, 0.0f}));
    const glm::vec4 leaves[] = {Rgb(Palette::JungleFoliage), Rgb(0x2F6B34)};
    const glm::vec3 clumps[] = {{0.0f, 4.1f, 0.0f}, {0.8f, 3.5f, 0.5f}};
    for (int i = 0; i < 2; ++i)
      Add(MeshBuilder::Sphere(1.7f - 0.35f * static_cast<float>(i), 6, 3, leaves[i]),
          glm::translate(at, clumps[i]));
    Solid(foot, 0.7f * scale, 3.2f * scale);
  }

  // Stacked cones; in the snow each layer carries a white cap.
  void Pine(const glm::vec3& foot, bool snowy) {
    const float scale = Uniform(0.8f, 1.4f);
    const glm::mat4 at = Placement(foot, scale);
    Add(MeshBuilder::Cylinder(0.25f, 1.6f, 5, Rgb(0x5A3E28)), glm::translate(at, {0, 0.8f, 0}));
    const glm::vec4 green = snowy ? Rgb(0x3E6B55) : Rgb(0x2F6B34);  // frosted in the snow
    for (int layer = 0; layer < 3; ++layer) {
      const float l = static_cast<float>(layer);
      const float radius = 1.8f - 0.45f * l;
      const float y = 2.4f + 1.3f * l;
      Add(MeshBuilder::Cone(radius, 2.2f, 6, green), glm::translate(at, {0.0f, y, 0.0f}));
      if (snowy && layer == 2)
        Add(MeshBuilder::Cone(radius * 0.6f, 1.0f, 6, Rgb(Palette::Snow)),
            glm::translate(at, {0.0f, y + 0.62f, 0.0f}));
    }
    Solid(foot, 0.6f * scale, 2.0f * scale);
  }

  // A saguaro: a column with two raised arms.
  void Cactus(const glm::vec3& foot) {
    const float scale = Uniform(0.8f, 1.3f);
    const glm::mat4 at = Placement(foot, scale);
    const glm::vec4 green = Rgb(0x5E8C3A);
    Add(MeshBuilder::Cylinder(0.32f, 3.0f, 6, green), glm::translate(at, {0.0f, 1.5f, 0.0f}));
    for (const float side : {-1.0f, 1.0f}) {
      const float y = side < 0.0f ? 1.3f : 1.8f;
      Add(MeshBuilder::Cylinder(0.18f, 0.6f, 5, green),
          glm::rotate(glm::translate(at, {side * 0.5f, y, 0.0f}), 1.5707963f, {0, 0, 1}));
      Add(MeshBuilder::Cylinder(0.2f, 1.0f, 5, green),
          glm::translate(at, {side * 0.8f, y + 0.45f, 0.0f}));
    }
    Solid(foot, 0.7f * scale, 3.0f * scale);
  }

  // A boulder, flattened and half sunk, with a smaller one leaning on it.
  void Rock(const glm::vec3& foot, const glm::vec4& main, const glm::vec4& second) {
    const float size = Uniform(0.8f, 2.0f);
    const glm::mat4 at = Placement(foot, 1.0f);
    Add(MeshBuilder::Sphere(1.0f, 6, 3, main),
        glm::scale(glm::translate(at, {0.0f, size * 0.35f, 0.0f}),
                   glm::vec3(size * 1.3f, size * 0.8f, size)));
    Add(MeshBuilder::Sphere(0.5f, 4, 3, second),
        glm::scale(glm::translate(at, {size * 1.1f, size * 0.15f, 0.3f}), glm::vec3(size)));
    if (size > 1.2f) Solid(foot, size * 1.8f, size * 1.0f);
  }

  // Low leaves the jeep brushes through.
  void Bush(const glm::vec3& foot, const glm::vec4& color, float size) {
    const float s = size * Uniform(0.7f, 1.2f);
    const glm::mat4 at = Placement(foot, 1.0f);
    Add(MeshBuilder::Sphere(1.0f, 6, 3, color),
        glm::scale(glm::translate(at, {0.0f, s * 0.35f, 0.0f}), glm::vec3(s, s * 0.7f, s)));
  }

  const LevelDefinition& level_;
  const physics::TerrainData& terrain_;
  std::mt19937 random_;
  render::Mesh* mesh_ = nullptr;  // the tile being filled
  std::vector<ScenerySolid> solids_;
  Lines lines_;
};

}  // namespace

LevelScenery MakeLevelScenery(const LevelDefinition& level, const physics::TerrainData& terrain,
                              std::uint32_t seed) {
  return Scatter(level, terrain, seed).Make();
}

void AddLevelScenery(engine::GameObject& root, const LevelScenery& scenery) {
  if (scenery.meshes.empty()) return;
  engine::GameObject& object = engine::GameObject::Create("Scenery", &root);
  const auto material = std::make_shared<render::Material>();
  for (const std::shared_ptr<const render::Mesh>& tile : scenery.meshes) {
    engine::GameObject& part = engine::GameObject::Create("Scenery Tile", &object);
    part.AddComponent<render::MeshRenderer>(tile, material);
  }
  for (std::size_t i = 0; i < scenery.solids.size(); ++i) {
    const ScenerySolid& solid = scenery.solids[i];
    engine::GameObject& piece = engine::GameObject::Create("Scenery " + std::to_string(i), &object);
    piece.layer = physics::Layers::Scenery;
    piece.transform.SetPosition(solid.footM + glm::vec3(0.0f, solid.sizeM.y * 0.5f, 0.0f));
    piece.AddComponent<physics::BoxCollider>().SetSize(solid.sizeM);
  }
}

}  // namespace trailhead::content
