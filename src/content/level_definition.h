#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "mission/item_script.h"

namespace trailhead::engine {
class JsonReader;
}  // namespace trailhead::engine

namespace trailhead::content {

/// Where something stands: a point of the ground plane and a heading. The height comes from
/// the ground (or the water) under the point, plus `heightM`.
struct LevelPose {
  glm::vec2 xzM{0.0f};
  float yawDeg = 0.0f;  // 0 faces +Z, 90 faces +X
  float heightM = 0.0f;
  float pitchDeg = 0.0f;  // positive looks down
};

/// A flattened road: a polyline of ground points and the width of its flat part.
struct LevelRoad {
  std::vector<glm::vec2> pointsM;
  float widthM = 8.0f;
};

/// What a pad looks like; it changes only the colours, never the grip.
enum class PadSurface { Ground, Ice };

/// A flat round area (start, parking, a frozen lake).
struct LevelPad {
  glm::vec2 xzM{0.0f};
  float radiusM = 10.0f;
  float blendM = 6.0f;
  PadSurface surface = PadSurface::Ground;
};

/// The seeded ground: its noise, its size and the roads and pads pressed into it. The grid's
/// corner is at the origin, so the terrain spans x and z from 0 to `sizeM`.
struct LevelTerrain {
  std::uint32_t seed = 1;
  int resolution = 129;  // vertices per side
  float sizeM = 400.0f;
  float amplitudeM = 12.0f;
  float featureSizeM = 160.0f;
  int octaves = 4;
  float baseHeightM = 0.0f;
  std::vector<LevelRoad> roads;
  std::vector<LevelPad> pads;
};

/// A trigger box standing on the ground at a pose; `sizeM` is width (x), height (y), depth (z).
struct LevelBox {
  LevelPose pose;
  glm::vec3 sizeM{8.0f, 4.0f, 3.0f};
};

/// Water over a rectangle of the ground plane, carved into the terrain, that ends the run.
struct LevelWater {
  glm::vec2 minXZM{0.0f};
  glm::vec2 maxXZM{0.0f};
  /// World height of the surface; by default a little below the lowest ground on the rim.
  std::optional<float> surfaceHeightM;
};

/// What an area trigger shows while the jeep is inside it.
enum class AreaContent { Arrow, Sign };

struct LevelAreaTrigger {
  LevelBox box;
  AreaContent content = AreaContent::Arrow;
  glm::vec3 contentOffsetM{0.0f, 3.0f, 0.0f};  // in the box's frame, from its ground point
  float contentYawDeg = 0.0f;                  // relative to the box's heading
};

/// What waits beyond the parking bay, matching the objective's words.
enum class DestinationKind { Village, Lodge, Plantation, Camp, Station, DigSite, Hut, BorderPost };

/// The set-piece the mission ends at: built beyond the far end of the parking bay, facing it.
struct LevelDestination {
  DestinationKind kind = DestinationKind::Village;
  float distanceM = 12.0f;  // from the bay's centre to the set-piece's centre
};

/// The name a destination kind has in the files ("village"...).
const char* DestinationKindName(DestinationKind kind);
inline constexpr int DestinationKindCount = 8;

struct LevelCargo {
  mission::DeliveryItem kind = mission::DeliveryItem::Box;
  int count = 0;
};

/// A gate across the route: a leaf that slides open while the jeep is near, between two
/// posts with fences running out to each side.
struct LevelDoor {
  LevelPose pose;
  float widthM = 8.0f;
  float fenceM = 12.0f;  // each side
  glm::vec3 triggerSizeM{12.0f, 4.0f, 20.0f};
};

/// What a prop beside the road is; each knocks over when the jeep drives into it.
enum class PropKind { Barrel, Cone, Crate, Fence };

/// A prop standing on the ground.
struct LevelProp {
  PropKind kind = PropKind::Cone;
  glm::vec2 xzM{0.0f};
  float yawDeg = 0.0f;
};

/// Ground off the trail that drags at the wheels: deep mud, or rough, rock-strewn ground.
enum class GroundKind { Mud, Rough };

/// How a kind of ground holds a jeep back, per wheel on it: a steady part and one that grows
/// with the speed, as accelerations (the force scales with the jeep's mass).
struct GroundDrag {
  const char* name;      // in the files
  float resistanceMps2;  // at any speed
  float perSpeedPerS;    // times the ground speed, m/s
};
inline constexpr GroundDrag GroundDrags[] = {
    {"mud", 3.0f, 0.45f},
    {"rough", 1.0f, 0.2f},
};
const GroundDrag& GroundDragOf(GroundKind kind);

/// A round patch of such ground; its edge wanders a little inside and outside `radiusM`.
struct LevelGroundPatch {
  GroundKind kind = GroundKind::Mud;
  glm::vec2 xzM{0.0f};
  float radiusM = 12.0f;
};

/// How much of the ground at a point a patch covers: 1 inside its wandering edge (from 0.85 to
/// 1.15 times its radius round about), 0 outside, blending over a metre or two between.
float GroundPatchCover(const LevelGroundPatch& patch, const glm::vec2& xz);

/// A solid fence along ground points, closing a way that would skip the trail.
struct LevelFence {
  std::vector<glm::vec2> pointsM;
};

/// A drivable bridge over water: a deck with solid rails from one dry bank to the other, rising
/// in a gentle arch so that it clears the water.
struct LevelBridge {
  glm::vec2 fromXZM{0.0f};
  glm::vec2 toXZM{0.0f};
  float widthM = 6.0f;
};

/// A pedestrian walking a loop through ground points, back to the first after the last.
struct LevelPedestrian {
  std::vector<glm::vec2> pointsM;
  float speedMps = 1.2f;
};

/// One level file, content/Levels/<name>.json (see content/README.md).
struct LevelDefinition {
  static constexpr int SchemaVersion = 1;

  int schemaVersion = SchemaVersion;
  std::string displayName;
  int mode = 0;  // 0 Jungle, 1 Desert, 2 Snow
  int timeS = 0;
  int rewardCoins = 0;
  std::string objective;
  LevelTerrain terrain;
  LevelPose start;
  LevelPose end;
  LevelPose cameraEnd;
  std::vector<glm::vec2> introPathM;
  std::vector<LevelBox> checkpoints;
  std::vector<LevelWater> failZones;
  std::vector<LevelAreaTrigger> areaTriggers;
  std::vector<LevelBox> pickUpZones;
  std::optional<LevelCargo> cargo;
  std::optional<LevelDestination> destination;
  std::vector<LevelDoor> doors;
  LevelBox parking;
  std::vector<LevelProp> props;
  std::vector<LevelPedestrian> pedestrians;
  std::vector<LevelGroundPatch> groundPatches;
  std::vector<LevelFence> fences;
  std::vector<LevelBridge> bridges;

  /// Reads the level document a reader has parsed; nullopt with "<file>: <JSON pointer>: <why>"
  /// in `error` when it is not one. Unknown keys are ignored.
  static std::optional<LevelDefinition> Read(engine::JsonReader& reader, std::string* error);
  /// The same for a document built in code; the file reads "level" in `error`.
  static std::optional<LevelDefinition> Parse(const nlohmann::json& document, std::string* error);
  /// Reads a level file; nullopt with "<file>: <JSON pointer>: <why>" in `error`.
  static std::optional<LevelDefinition> Load(const std::filesystem::path& file, std::string* error);

  /// What is wrong with a level that reads well: counts, ranges, places outside the terrain
  /// or under water. One line per problem, "<file>: <JSON pointer>: <why>"; empty when fine.
  std::vector<std::string> Validate(const std::string& file) const;
};

/// The level names of each mode, content/levels.json.
struct LevelLists {
  static constexpr int ModeCount = 3;
  std::array<std::vector<std::string>, ModeCount> modes;
};

/// Reads content/levels.json; nullopt with the file and the reason in `error`. A mode list may
/// be empty here (the validator reports it).
std::optional<LevelLists> LoadLevelLists(const std::filesystem::path& contentDir,
                                         std::string* error);

/// The name a prop kind has in the files ("barrel"...).
const char* PropKindName(PropKind kind);

/// The name a cargo kind has in the files ("Barrel"...).
const char* DeliveryItemName(mission::DeliveryItem kind);

}  // namespace trailhead::content
