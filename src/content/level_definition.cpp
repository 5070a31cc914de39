/*
 * Turns a level's JSON into a LevelDefinition and checks that the result can be played. Load and
 * Parse each fill a JsonReader and pass it to Read, which runs the Read... helpers over the tree;
 * these carry on after an error and return partly filled structs, so the reader's ok() state alone
 * decides whether a level comes out. Validate is a separate second step that the caller runs on a
 * level already read: it measures sizes, counts and positions and gathers every problem as text
 * instead of stopping at the first. LoadLevelLists reads levels.json with the same reader rules.
 */
#include "content/level_definition.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/json_reader.h"

namespace trailhead::content {
namespace {

using engine::JsonValue;
using engine::Presence;
constexpr Presence Required = Presence::Required;
constexpr Presence Optional = Presence::Optional;
// Coordinates and lengths beyond this are typing errors, and would overflow the terrain maths.
constexpr float Limit = 1e7f;
// A reward above this, tripled by an ad and added up over levels, would reach the int limit.
constexpr int MaxRewardCoins = 1000000;

// Extends a JSON pointer by one list position: Index("/props", 3) gives "/props/3".
std::string Index(const std::string& pointer, std::size_t i) {
  return pointer + "/" + std::to_string(i);
}

// Presence decides only which lookup is used; anything other than Required goes through Member.
JsonValue Field(const JsonValue& object, const char* key, Presence presence) {
  return presence == Required ? object.Require(key) : object.Member(key);
}

// The result of Get is dropped here, so a bad number shows up only in the reader's state. Callers
// put the default into *out beforehand.
void ReadNumber(const JsonValue& object, const char* key, float* out,
                Presence presence = Optional) {
  Field(object, key, presence).Get(out, -Limit, Limit);
}

// [x, z] or [x, y, z] in metres.
template <int N>
void ReadVector(const JsonValue& value, glm::vec<N, float>* out) {
  // A missing value or an earlier failure leaves *out as the caller set it, so optional vectors
  // keep their defaults.
  if (!value.present() || !value.reader().ok()) return;
  // The length must match N exactly: a position given as [x, y, z] is refused where [x, z] is
  // wanted.
  if (!value.IsArray() || value.size() != N) {
    value.Fail(N == 2 ? "must be [x, z] in metres" : "must be [x, y, z] in metres");
    return;
  }
  // Elements go into a temporary first, so a bad second number can't leave *out half overwritten.
  glm::vec<N, float> read(0.0f);
  for (int i = 0; i < N; ++i)
    value.Element(static_cast<std::size_t>(i)).Get(&read[i], -Limit, Limit);
  if (value.reader().ok()) *out = read;
}

// Looks the key up in its object and hands the value to the overload above, which list items use
// directly.
template <int N>
void ReadVector(const JsonValue& object, const char* key, glm::vec<N, float>* out,
                Presence presence = Optional) {
  ReadVector(Field(object, key, presence), out);
}

// Each list item must itself be an [x, z] pair. An item that can't be read yields (0, 0), but the
// reader has failed by then and Read discards the whole level.
std::vector<glm::vec2> Points(const JsonValue& object, const char* key, Presence presence) {
  std::vector<glm::vec2> points;
  object.ReadList(key, &points, presence, [](const JsonValue& item) {
    glm::vec2 point(0.0f);
    ReadVector(item, &point);
    return point;
  });
  return points;
}

LevelPose ReadPose(const JsonValue& value, float defaultHeight = 0.0f) {
  LevelPose pose;
  // Set before the object test, so the caller's height holds on every way out: 0.6 m for start and
  // end, 5 m for the final camera, 0 m for boxes.
  pose.heightM = defaultHeight;
  if (!value.ExpectObject()) return pose;
  ReadVector(value, "xzM", &pose.xzM, Required);
  ReadNumber(value, "yawDeg", &pose.yawDeg);
  ReadNumber(value, "heightM", &pose.heightM);
  ReadNumber(value, "pitchDeg", &pose.pitchDeg);
  return pose;
}

// The pose keys and sizeM sit side by side in one JSON object, which is why Validate reports
// "/parking/xzM" with no pose level in between. ReadPose does the object test for both.
LevelBox ReadBox(const JsonValue& value, const glm::vec3& defaultSize) {
  LevelBox box;
  box.pose = ReadPose(value);
  box.sizeM = defaultSize;
  ReadVector(value, "sizeM", &box.sizeM);
  return box;
}

LevelPad ReadPad(const JsonValue& value) {
  LevelPad pad;
  if (!value.ExpectObject()) return pad;
  ReadVector(value, "xzM", &pad.xzM, Required);
  ReadNumber(value, "radiusM", &pad.radiusM);
  ReadNumber(value, "blendM", &pad.blendM);
  // Starting from "ground" lets a missing key pass the test below, with pad.surface left at the
  // struct's own default.
  std::string surface = "ground";
  value.Read("surface", &surface);
  if (surface == "ice") {
    pad.surface = PadSurface::Ice;
  } else if (surface != "ground") {
    value.Member("surface").Fail("must be \"ground\" or \"ice\"");
  }
  return pad;
}

LevelTerrain ReadTerrain(const JsonValue& value) {
  LevelTerrain terrain;
  if (!value.ExpectObject()) return terrain;
  // Read as a signed int so that a negative seed can be refused; cast straight to unsigned, -1
  // would turn into 4294967295.
  int seed = 0;
  value.Read("seed", &seed, Required);
  if (seed < 0) value.Member("seed").Fail("must be 0 or more");
  terrain.seed = static_cast<std::uint32_t>(seed);
  ReadNumber(value, "sizeM", &terrain.sizeM, Required);
  // Only type and presence are settled while reading. Ranges such as 17 to 513 vertices belong to
  // CheckTerrain.
  value.Read("resolution", &terrain.resolution);
  ReadNumber(value, "amplitudeM", &terrain.amplitudeM);
  ReadNumber(value, "featureSizeM", &terrain.featureSizeM);
  value.Read("octaves", &terrain.octaves);
  ReadNumber(value, "baseHeightM", &terrain.baseHeightM);
  value.ReadList("roads", &terrain.roads, Optional, [](const JsonValue& item) {
    LevelRoad road;
    if (!item.ExpectObject()) return road;
    road.pointsM = Points(item, "points", Required);
    ReadNumber(item, "widthM", &road.widthM);
    return road;
  });
  value.ReadList("pads", &terrain.pads, Optional, ReadPad);
  return terrain;
}

LevelWater ReadWater(const JsonValue& value) {
  LevelWater water;
  if (!value.ExpectObject()) return water;
  ReadVector(value, "minXZM", &water.minXZM, Required);
  ReadVector(value, "maxXZM", &water.maxXZM, Required);
  // Goes through a local so that water.surfaceHeightM is assigned only when Get reports a value,
  // and otherwise stays as the struct initialises it.
  float surface = 0.0f;
  if (value.Member("surfaceHeightM").Get(&surface, -Limit, Limit)) water.surfaceHeightM = surface;
  return water;
}

LevelAreaTrigger ReadAreaTrigger(const JsonValue& value) {
  LevelAreaTrigger area;
  // The trigger box comes from the outer object, while the arrow or sign shown for it has its own
  // nested "content" object with a separate offset and yaw.
  area.box = ReadBox(value, {10.0f, 4.0f, 10.0f});
  const JsonValue content = value.Require("content");
  if (!content.ExpectObject()) return area;
  std::string kind;
  content.Read("kind", &kind, Required);
  if (kind == "arrow") {
    area.content = AreaContent::Arrow;
  } else if (kind == "sign") {
    area.content = AreaContent::Sign;
  } else {
    content.Member("kind").Fail("must be \"arrow\" or \"sign\"");
  }
  ReadVector(content, "offsetM", &area.contentOffsetM);
  ReadNumber(content, "yawDeg", &area.contentYawDeg);
  return area;
}

// Matches the JSON word against DestinationKindName for each kind, so the spelling lives in that
// function. The list in the error text is written by hand and must be kept in step.
LevelDestination ReadDestination(const JsonValue& value) {
  LevelDestination destination;
  if (!value.ExpectObject()) return destination;
  std::string kind;
  value.Read("kind", &kind, Required);
  bool known = false;
  // The cast relies on the kinds having consecutive values from 0 up to DestinationKindCount - 1.
  for (int i = 0; i < DestinationKindCount; ++i) {
    if (kind == DestinationKindName(static_cast<DestinationKind>(i))) {
      destination.kind = static_cast<DestinationKind>(i);
      known = true;
    }
  }
  if (!known)
    value.Member("kind").Fail(
        "must be one of village, lodge, plantation, camp, station, dig, hut, post");
  value.Read("distanceM", &destination.distanceM);
  return destination;
}

LevelCargo ReadCargo(const JsonValue& value) {
  LevelCargo cargo;
  if (!value.ExpectObject()) return cargo;
  std::string kind;
  value.Read("kind", &kind, Required);
  bool known = false;
  // The loop ends at Box, so Box must remain the last DeliveryItem; an item placed after it would
  // be refused as unknown.
  for (int i = 0; i <= static_cast<int>(mission::DeliveryItem::Box); ++i) {
    const auto item = static_cast<mission::DeliveryItem>(i);
    if (kind == DeliveryItemName(item)) {
      cargo.kind = item;
      known = true;
    }
  }
  if (!known) value.Member("kind").Fail("must be one of Barrel, RiceBag, Wood, Drum, Box");
  // Any integer is accepted here; the limit of 1 to 6 pieces is applied in Validate.
  value.Read("count", &cargo.count, Required);
  return cargo;
}

LevelDoor ReadDoor(const JsonValue& value) {
  LevelDoor door;
  door.pose = ReadPose(value);
  ReadNumber(value, "widthM", &door.widthM);
  ReadNumber(value, "fenceM", &door.fenceM);
  // The default trigger grows with the gate, so widthM must be read first: an 8 m door gets a
  // trigger of 12 x 4 x 20 m. A triggerSizeM in the file then replaces it.
  door.triggerSizeM = {door.widthM + 4.0f, 4.0f, 20.0f};
  ReadVector(value, "triggerSizeM", &door.triggerSizeM);
  return door;
}

LevelProp ReadProp(const JsonValue& value) {
  LevelProp prop;
  if (!value.ExpectObject()) return prop;
  std::string kind;
  value.Read("kind", &kind, Required);
  bool known = false;
  // The kinds are listed by hand, so a new PropKind can't be used in a level until it is added
  // here and to the message below.
  for (const PropKind k : {PropKind::Barrel, PropKind::Cone, PropKind::Crate, PropKind::Fence}) {
    if (kind == PropKindName(k)) {
      prop.kind = k;
      known = true;
    }
  }
  if (!known) value.Member("kind").Fail("must be one of barrel, cone, crate, fence");
  ReadVector(value, "xzM", &prop.xzM, Required);
  ReadNumber(value, "yawDeg", &prop.yawDeg);
  return prop;
}

LevelPedestrian ReadPedestrian(const JsonValue& value) {
  LevelPedestrian pedestrian;
  if (!value.ExpectObject()) return pedestrian;
  pedestrian.pointsM = Points(value, "points", Required);
  ReadNumber(value, "speedMps", &pedestrian.speedMps);
  return pedestrian;
}

LevelGroundPatch ReadGroundPatch(const JsonValue& value) {
  LevelGroundPatch patch;
  if (!value.ExpectObject()) return patch;
  std::string kind;
  value.Read("kind", &kind, Required);
  bool known = false;
  // The accepted words are the names held in the GroundDrags entries, so renaming an entry also
  // changes what level files must say.
  for (const GroundKind k : {GroundKind::Mud, GroundKind::Rough}) {
    if (kind == GroundDragOf(k).name) {
      patch.kind = k;
      known = true;
    }
  }
  if (!known) value.Member("kind").Fail("must be \"mud\" or \"rough\"");
  ReadVector(value, "xzM", &patch.xzM, Required);
  ReadNumber(value, "radiusM", &patch.radiusM);
  return patch;
}

LevelFence ReadFence(const JsonValue& value) {
  LevelFence fence;
  if (!value.ExpectObject()) return fence;
  fence.pointsM = Points(value, "points", Required);
  return fence;
}

// Only the two ends and the width are stored. Length and the water underneath are worked out from
// the ends in CheckBridges.
LevelBridge ReadBridge(const JsonValue& value) {
  LevelBridge bridge;
  if (!value.ExpectObject()) return bridge;
  ReadVector(value, "fromXZM", &bridge.fromXZM, Required);
  ReadVector(value, "toXZM", &bridge.toXZM, Required);
  ReadNumber(value, "widthM", &bridge.widthM);
  return bridge;
}

// Fills the level in one pass without stopping at errors, so the returned value means something
// only while the reader is still ok. The sizes passed to ReadBox are the defaults for boxes that
// give no sizeM.
LevelDefinition ReadLevel(const JsonValue& document) {
  LevelDefinition level;
  if (!document.ExpectObject()) return level;
  document.Read("schemaVersion", &level.schemaVersion, Required);
  if (level.schemaVersion < 1) document.Member("schemaVersion").Fail("must be 1 or more");
  document.Read("displayName", &level.displayName, Required);
  document.Read("mode", &level.mode, Required);
  document.Read("timeS", &level.timeS, Required);
  document.Read("rewardCoins", &level.rewardCoins, Required);
  document.Read("objective", &level.objective, Required);
  level.terrain = ReadTerrain(document.Require("terrain"));
  level.start = ReadPose(document.Require("start"), 0.6f);
  level.end = ReadPose(document.Require("end"), 0.6f);
  level.cameraEnd = ReadPose(document.Require("cameraEnd"), 5.0f);
  level.introPathM = Points(document, "introPath", Required);
  document.ReadList("checkpoints", &level.checkpoints, Required, [](const JsonValue& item) {
    return ReadBox(item, {10.0f, 4.0f, 3.0f});
  });
  document.ReadList("failZones", &level.failZones, Required, ReadWater);
  document.ReadList("areaTriggers", &level.areaTriggers, Optional, ReadAreaTrigger);
  document.ReadList("pickUpZones", &level.pickUpZones, Optional, [](const JsonValue& item) {
    return ReadBox(item, {8.0f, 4.0f, 8.0f});
  });
  // Cargo and destination are set only when their key is present; Validate uses the empty state to
  // skip their rules for levels that have neither.
  if (const JsonValue cargo = document.Member("cargo"); cargo.present())
    level.cargo = ReadCargo(cargo);
  if (const JsonValue destination = document.Member("destination"); destination.present())
    level.destination = ReadDestination(destination);
  document.ReadList("doors", &level.doors, Optional, ReadDoor);
  level.parking = ReadBox(document.Require("parking"), {6.0f, 3.0f, 8.0f});
  document.ReadList("props", &level.props, Optional, ReadProp);
  document.ReadList("pedestrians", &level.pedestrians, Optional, ReadPedestrian);
  document.ReadList("groundPatches", &level.groundPatches, Optional, ReadGroundPatch);
  document.ReadList("fences", &level.fences, Optional, ReadFence);
  document.ReadList("bridges", &level.bridges, Optional, ReadBridge);
  return level;
}

// --- Validation ---

class Problems {
 public:
  // Keeps a reference to the file name, not a copy, so the string must outlive the collector. In
  // Validate it is the caller's argument, which does.
  explicit Problems(const std::string& file) : file_(file) {}
  void Add(const std::string& field, const std::string& why) {
    lines_.push_back(file_ + ": " + field + ": " + why);
  }
  // Moves the lines out, so it is meant as the last call on the collector.
  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  const std::string& file_;
  std::vector<std::string> lines_;
};

// The terrain runs from 0 to sizeM on both axes, edges included, with its corner at the origin.
// The vector's y holds world z: on a 500 m terrain (500, 0) is inside and (-0.1, 0) is not.
bool Inside(const LevelTerrain& terrain, const glm::vec2& xz) {
  return xz.x >= 0.0f && xz.y >= 0.0f && xz.x <= terrain.sizeM && xz.y <= terrain.sizeM;
}

// Whether a box's footprint (by the circle around it) reaches over any water.
bool UnderWater(const LevelDefinition& level, const LevelBox& box) {
  // The half diagonal covers the box at any yaw, at the price of being a little strict. A 10 x 4 x
  // 3 m checkpoint reaches 0.5 * sqrt(109), about 5.2 m.
  const float reach = 0.5f * glm::length(glm::vec2(box.sizeM.x, box.sizeM.z));
  for (const LevelWater& water : level.failZones) {
    // Clamping the centre into the water rectangle gives the rectangle's closest point. A centre
    // already in the water is its own closest point, at distance 0.
    const glm::vec2 nearest = glm::clamp(box.pose.xzM, water.minXZM, water.maxXZM);
    if (glm::length(nearest - box.pose.xzM) < reach) return true;
  }
  return false;
}

// Tests a single point. A box whose centre is inside passes even if its edges stick out beyond the
// terrain.
void CheckInside(const LevelDefinition& level, const glm::vec2& xz, const std::string& field,
                 Problems& problems) {
  if (!Inside(level.terrain, xz)) problems.Add(field, "lies outside the terrain");
}

// Boxes and zones larger than this are typing errors; their meshes would not fit in memory.
constexpr float MaxBoxM = 1000.0f;

// Reports at most one line per box, with zero or negative edges taking precedence over oversized
// ones. An edge of exactly 1000 m passes.
void CheckSize(const glm::vec3& size, const std::string& field, Problems& problems) {
  if (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f)
    problems.Add(field, "every edge must be longer than 0 m");
  else if (size.x > MaxBoxM || size.y > MaxBoxM || size.z > MaxBoxM)
    problems.Add(field, "every edge must be at most 1000 m");
}

// How many of each list a level may hold: each item costs meshes, bodies and planner work at
// load, so a list of thousands is an authoring slip that would stall the mission's start.
struct CountLimit {
  const char* field;
  // A plain function pointer, which lambdas without captures convert to; that lets the table below
  // be constexpr.
  std::size_t (*count)(const LevelDefinition&);
  std::size_t max;
};

// To limit another top-level list, add a row: its JSON pointer, how to count it and the largest
// size allowed. CheckCounts needs no change for it.
constexpr CountLimit CountLimits[] = {
    {"/introPath", [](const LevelDefinition& l) { return l.introPathM.size(); }, 256},
    {"/checkpoints", [](const LevelDefinition& l) { return l.checkpoints.size(); }, 64},
    {"/failZones", [](const LevelDefinition& l) { return l.failZones.size(); }, 64},
    {"/areaTriggers", [](const LevelDefinition& l) { return l.areaTriggers.size(); }, 64},
    {"/pickUpZones", [](const LevelDefinition& l) { return l.pickUpZones.size(); }, 64},
    {"/doors", [](const LevelDefinition& l) { return l.doors.size(); }, 64},
    {"/props", [](const LevelDefinition& l) { return l.props.size(); }, 2000},
    {"/pedestrians", [](const LevelDefinition& l) { return l.pedestrians.size(); }, 128},
    {"/terrain/roads", [](const LevelDefinition& l) { return l.terrain.roads.size(); }, 64},
    {"/terrain/pads", [](const LevelDefinition& l) { return l.terrain.pads.size(); }, 64},
    {"/groundPatches", [](const LevelDefinition& l) { return l.groundPatches.size(); }, 64},
    {"/fences", [](const LevelDefinition& l) { return l.fences.size(); }, 64},
    {"/bridges", [](const LevelDefinition& l) { return l.bridges.size(); }, 16},
};
constexpr std::size_t MaxPathPoints = 1024;  // a road's or a walker's points

// Reports every list that is too long before returning false, for instance "/bridges: has 17
// items; at most 16 are allowed". Validate then skips the geometry checks, which loop over these
// lists inside one another.
bool CheckCounts(const LevelDefinition& level, Problems& problems) {
  bool fits = true;
  auto check = [&](const std::string& field, std::size_t count, std::size_t max) {
    if (count <= max) return;
    problems.Add(field, "has " + std::to_string(count) + " items; at most " + std::to_string(max) +
                            " are allowed");
    fits = false;
  };
  for (const CountLimit& limit : CountLimits) check(limit.field, limit.count(level), limit.max);
  // Point lists inside roads, walkers and fences can't be table rows, because their pointer
  // contains the index of the owner.
  for (std::size_t i = 0; i < level.terrain.roads.size(); ++i)
    check(Index("/terrain/roads", i) + "/points", level.terrain.roads[i].pointsM.size(),
          MaxPathPoints);
  for (std::size_t i = 0; i < level.pedestrians.size(); ++i)
    check(Index("/pedestrians", i) + "/points", level.pedestrians[i].pointsM.size(), MaxPathPoints);
  for (std::size_t i = 0; i < level.fences.size(); ++i)
    check(Index("/fences", i) + "/points", level.fences[i].pointsM.size(), MaxPathPoints);
  return fits;
}

// Takes the terrain alone, since none of these rules depend on the rest of the level. It keeps
// going after a bad value, so one run lists them all.
void CheckTerrain(const LevelTerrain& t, Problems& problems) {
  if (t.resolution < 17 || t.resolution > 513)
    problems.Add("/terrain/resolution", "must be from 17 to 513 vertices");
  if (t.sizeM < 50.0f || t.sizeM > 4000.0f)
    problems.Add("/terrain/sizeM", "must be from 50 to 4000 m");
  if (t.amplitudeM < 0.0f || t.amplitudeM > 200.0f)
    problems.Add("/terrain/amplitudeM", "must be from 0 to 200 m");
  if (t.featureSizeM <= 1.0f || t.featureSizeM > 100000.0f)
    problems.Add("/terrain/featureSizeM", "must be more than 1 m and at most 100000 m");
  if (std::abs(t.baseHeightM) > 10000.0f)
    problems.Add("/terrain/baseHeightM", "must be from -10000 to 10000 m");
  if (t.octaves < 1 || t.octaves > 8) problems.Add("/terrain/octaves", "must be from 1 to 8");
  for (std::size_t i = 0; i < t.roads.size(); ++i) {
    const std::string at = Index("/terrain/roads", i);
    // Distances to a road are measured on the segments between its points. A road of one point has
    // no segment, so OnRoad and RoadClearanceM would not see it at all.
    if (t.roads[i].pointsM.size() < 2) problems.Add(at + "/points", "needs at least 2 points");
    if (t.roads[i].widthM < 3.0f || t.roads[i].widthM > 200.0f)
      problems.Add(at + "/widthM", "must be from 3 to 200 m");
    for (std::size_t p = 0; p < t.roads[i].pointsM.size(); ++p) {
      if (!Inside(t, t.roads[i].pointsM[p]))
        problems.Add(Index(at + "/points", p), "lies outside the terrain");
    }
  }
  for (std::size_t i = 0; i < t.pads.size(); ++i) {
    const std::string at = Index("/terrain/pads", i);
    // Radius and blend are bounded by the terrain's size, but only the centre has to lie inside,
    // so a pad may run over the border.
    if (t.pads[i].radiusM <= 0.0f || t.pads[i].radiusM > t.sizeM)
      problems.Add(at + "/radiusM", "must be more than 0 m and at most the terrain's size");
    if (t.pads[i].blendM < 0.0f || t.pads[i].blendM > t.sizeM)
      problems.Add(at + "/blendM", "must be from 0 m to the terrain's size");
    if (!Inside(t, t.pads[i].xzM)) problems.Add(at + "/xzM", "lies outside the terrain");
  }
}

void CheckZones(const LevelDefinition& level, Problems& problems) {
  if (level.checkpoints.empty()) problems.Add("/checkpoints", "needs at least one checkpoint");
  for (std::size_t i = 0; i < level.checkpoints.size(); ++i) {
    const std::string at = Index("/checkpoints", i);
    CheckInside(level, level.checkpoints[i].pose.xzM, at + "/xzM", problems);
    CheckSize(level.checkpoints[i].sizeM, at + "/sizeM", problems);
    // Filed under the checkpoint itself and not a field, because position and size together decide
    // whether it reaches the water.
    if (UnderWater(level, level.checkpoints[i])) problems.Add(at, "lies in the water");
  }
  if (level.failZones.empty()) problems.Add("/failZones", "needs at least one water zone");
  for (std::size_t i = 0; i < level.failZones.size(); ++i) {
    const std::string at = Index("/failZones", i);
    const LevelWater& w = level.failZones[i];
    // Also catches swapped corners, because the difference turns negative. A pool from x = 0 to x
    // = 1.5 is reported as too narrow.
    if (w.maxXZM.x - w.minXZM.x < 2.0f || w.maxXZM.y - w.minXZM.y < 2.0f)
      problems.Add(at, "maxXZM must exceed minXZM by at least 2 m on both axes");
    CheckInside(level, w.minXZM, at + "/minXZM", problems);
    CheckInside(level, w.maxXZM, at + "/maxXZM", problems);
  }
  for (std::size_t i = 0; i < level.areaTriggers.size(); ++i) {
    const std::string at = Index("/areaTriggers", i);
    CheckInside(level, level.areaTriggers[i].box.pose.xzM, at + "/xzM", problems);
    CheckSize(level.areaTriggers[i].box.sizeM, at + "/sizeM", problems);
  }
  for (std::size_t i = 0; i < level.pickUpZones.size(); ++i) {
    const std::string at = Index("/pickUpZones", i);
    CheckInside(level, level.pickUpZones[i].pose.xzM, at + "/xzM", problems);
    CheckSize(level.pickUpZones[i].sizeM, at + "/sizeM", problems);
    if (UnderWater(level, level.pickUpZones[i])) problems.Add(at, "lies in the water");
  }
  for (std::size_t i = 0; i < level.doors.size(); ++i) {
    const std::string at = Index("/doors", i);
    CheckInside(level, level.doors[i].pose.xzM, at + "/xzM", problems);
    // The width also feeds the default trigger, so doors within this range get default triggers 10
    // to 24 m wide.
    if (level.doors[i].widthM < 6.0f || level.doors[i].widthM > 20.0f)
      problems.Add(at + "/widthM", "must be from 6 to 20 m, so that a jeep and its route fit");
    if (level.doors[i].fenceM < 0.0f) problems.Add(at + "/fenceM", "must be 0 m or more");
    CheckSize(level.doors[i].triggerSizeM, at + "/triggerSizeM", problems);
  }
  CheckInside(level, level.parking.pose.xzM, "/parking/xzM", problems);
  CheckSize(level.parking.sizeM, "/parking/sizeM", problems);
  if (UnderWater(level, level.parking)) problems.Add("/parking", "lies in the water");
}

// A metre-wide footprint at a point, for the water test of small things.
LevelBox Footprint(const glm::vec2& xz) {
  LevelBox box;
  box.pose.xzM = xz;
  // UnderWater uses only x and z, so the height has no effect. The reach is half the diagonal of a
  // 1 m square: a point less than about 0.71 m from water counts as wet.
  box.sizeM = glm::vec3(1.0f);
  return box;
}

float DistanceToSegment(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
  const glm::vec2 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  // t is the place of the closest point along the segment, held to 0..1 so that the ends count.
  // For p = (13, 4), a = (0, 0), b = (10, 0) it is 1.3, cut to 1, and the distance is 5. Two equal
  // points give t = 0, which avoids dividing by zero.
  const float t = length2 > 0.0f ? glm::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + t * ab));
}

// Whether a walk from `a` to `b` steps onto the flat part of a road (or within a metre of it).
bool OnRoad(const LevelTerrain& terrain, const glm::vec2& a, const glm::vec2& b) {
  // Steps are at most 1 m long: a walk of 7.3 m is cut into 8 steps and tested at 9 points. The
  // minimum of 1 keeps the division below valid when both ends are the same.
  const int samples = std::max(1, static_cast<int>(std::ceil(glm::length(b - a))));
  for (int s = 0; s <= samples; ++s) {
    const glm::vec2 p = glm::mix(a, b, static_cast<float>(s) / static_cast<float>(samples));
    for (const LevelRoad& road : terrain.roads) {
      for (std::size_t i = 1; i < road.pointsM.size(); ++i) {
        // Half the width takes the distance from the centre line to the flat edge, and 1 m is
        // added as margin. A road 6 m wide is hit within 4 m of its centre line.
        if (DistanceToSegment(p, road.pointsM[i - 1], road.pointsM[i]) < 0.5f * road.widthM + 1.0f)
          return true;
      }
    }
  }
  return false;
}

// Props and walkers stand on dry ground inside the terrain; a walker's whole loop does.
void CheckActors(const LevelDefinition& level, Problems& problems) {
  for (std::size_t i = 0; i < level.props.size(); ++i) {
    const std::string at = Index("/props", i);
    CheckInside(level, level.props[i].xzM, at + "/xzM", problems);
    if (UnderWater(level, Footprint(level.props[i].xzM))) problems.Add(at, "lies in the water");
  }
  for (std::size_t i = 0; i < level.pedestrians.size(); ++i) {
    const std::string at = Index("/pedestrians", i);
    const LevelPedestrian& walker = level.pedestrians[i];
    // No early exit is needed: a lone point is still checked for terrain and water, then counts as
    // the closing point and is skipped before any walk is tested.
    if (walker.pointsM.size() < 2) problems.Add(at + "/points", "needs at least 2 points");
    if (walker.speedMps < 0.3f || walker.speedMps > 4.0f)
      problems.Add(at + "/speedMps", "must be from 0.3 to 4 m/s");
    for (std::size_t p = 0; p < walker.pointsM.size(); ++p) {
      const std::string point = Index(at + "/points", p);
      CheckInside(level, walker.pointsM[p], point, problems);
      if (UnderWater(level, Footprint(walker.pointsM[p]))) problems.Add(point, "lies in the water");
      // A loop of two points walks one segment both ways; check it once.
      const bool closing = p + 1 == walker.pointsM.size();
      if (closing && walker.pointsM.size() < 3) continue;
      // The last point leads back to the first, since the path is a loop. A problem is filed under
      // the point where the leg starts.
      const glm::vec2& next = walker.pointsM[closing ? 0 : p + 1];
      if (OnRoad(level.terrain, walker.pointsM[p], next))
        problems.Add(point, "the walk from here crosses or follows a road; keep it beside it");
    }
  }
}

// Metres from the flat part of the nearest road; very large without roads.
float RoadClearanceM(const LevelTerrain& terrain, const glm::vec2& p) {
  // Starting from the largest float lets a level without roads pass every clearance test. On a
  // road the result is negative: 2 m from the centre line of a road 6 m wide gives -1.
  float best = std::numeric_limits<float>::max();
  for (const LevelRoad& road : terrain.roads) {
    for (std::size_t i = 1; i < road.pointsM.size(); ++i)
      best = std::min(
          best, DistanceToSegment(p, road.pointsM[i - 1], road.pointsM[i]) - 0.5f * road.widthM);
  }
  return best;
}

// What the ground's limits are: a patch from a few metres to a wide field, kept off the trail
// (so that the way the level means costs no time) and out of the water; a fence beside it.
constexpr float MinPatchRadiusM = 4.0f;
// The radius, clearance and segment limits here are repeated as plain numbers in the messages of
// CheckGround, so change both together.
constexpr float MaxPatchRadiusM = 40.0f;
// A patch's edge wanders out to this share of its radius.
constexpr float PatchReach = 1.15f;
constexpr float PatchRoadClearanceM = 2.0f;
constexpr float FenceRoadClearanceM = 3.0f;
constexpr float MaxFenceSegmentM = 200.0f;

void CheckGround(const LevelDefinition& level, Problems& problems) {
  for (std::size_t i = 0; i < level.groundPatches.size(); ++i) {
    const std::string at = Index("/groundPatches", i);
    const LevelGroundPatch& patch = level.groundPatches[i];
    CheckInside(level, patch.xzM, at + "/xzM", problems);
    // Written as a negated range so that a NaN radius would fail too. The remaining tests are
    // built on the radius and are skipped when it is out of range.
    if (!(patch.radiusM >= MinPatchRadiusM && patch.radiusM <= MaxPatchRadiusM)) {
      problems.Add(at + "/radiusM", "must be from 4 to 40 m");
      continue;
    }
    // Uses the furthest the uneven rim can get, not the plain radius: a 10 m patch needs 10 * 1.15
    // + 2 = 13.5 m to the flat part of a road.
    if (RoadClearanceM(level.terrain, patch.xzM) < patch.radiusM * PatchReach + PatchRoadClearanceM)
      problems.Add(at, "reaches onto a road; keep it 2 m clear of the flat part");
    // The square around the patch gives UnderWater a reach of about 1.41 times the radius, more
    // than the 1.15 the rim can get to. A 10 m patch must therefore stay about 14.1 m from water.
    if (UnderWater(level, {{patch.xzM}, glm::vec3(2.0f * patch.radiusM)}))
      problems.Add(at, "reaches into the water");
  }
  for (std::size_t i = 0; i < level.fences.size(); ++i) {
    const std::string at = Index("/fences", i);
    const std::vector<glm::vec2>& points = level.fences[i].pointsM;
    if (points.size() < 2) problems.Add(at + "/points", "needs at least 2 points");
    for (std::size_t p = 0; p < points.size(); ++p) {
      const std::string point = Index(at + "/points", p);
      CheckInside(level, points[p], point, problems);
      // The first point has no segment behind it; each later one stands for the stretch leading up
      // to it.
      if (p == 0) continue;
      const float length = glm::length(points[p] - points[p - 1]);
      // The lower bound refuses repeated points and ensures at least one sampling step. The upper
      // bound caps the work at 201 samples per segment.
      if (!(length >= 1.0f && length <= MaxFenceSegmentM)) {
        problems.Add(point, "must lie from 1 to 200 m from the point before");
        continue;
      }
      // Sampled every metre: a fence across the trail would close the level.
      const int samples = static_cast<int>(std::ceil(length));
      for (int s = 0; s <= samples; ++s) {
        const glm::vec2 q =
            glm::mix(points[p - 1], points[p], static_cast<float>(s) / static_cast<float>(samples));
        if (RoadClearanceM(level.terrain, q) < FenceRoadClearanceM) {
          problems.Add(point, "the fence up to here comes within 3 m of a road");
          // One line per stretch is enough; without the break, a fence running along a road would
          // be reported for every metre.
          break;
        }
      }
    }
  }
}

// A bridge a jeep fits on and drives over in a few seconds, its ends on dry ground.
struct BridgeLimit {
  float minWidthM, maxWidthM, minLengthM, maxLengthM;
};
// The values are positional, minimum before maximum, width before length, and the messages in
// CheckBridges repeat them as text.
constexpr BridgeLimit BridgeLimits{4.0f, 12.0f, 10.0f, 150.0f};

void CheckBridges(const LevelDefinition& level, Problems& problems) {
  for (std::size_t i = 0; i < level.bridges.size(); ++i) {
    const std::string at = Index("/bridges", i);
    const LevelBridge& bridge = level.bridges[i];
    if (!(bridge.widthM >= BridgeLimits.minWidthM && bridge.widthM <= BridgeLimits.maxWidthM))
      problems.Add(at + "/widthM", "must be from 4 to 12 m");
    const float length = glm::length(bridge.toXZM - bridge.fromXZM);
    // A span out of range ends the checks for this bridge, so the sampling below runs only for
    // lengths that keep it short.
    if (!(length >= BridgeLimits.minLengthM && length <= BridgeLimits.maxLengthM)) {
      problems.Add(at, "must span from 10 to 150 m");
      continue;
    }
    bool wet = false;
    // Pairs each end with its field name, so that both go through the same tests and the report
    // names the end at fault.
    for (const auto& [end, field] :
         {std::pair{bridge.fromXZM, "/fromXZM"}, std::pair{bridge.toXZM, "/toXZM"}}) {
      CheckInside(level, end, at + field, problems);
      if (UnderWater(level, Footprint(end))) problems.Add(at + field, "must stand on dry ground");
    }
    const int samples = static_cast<int>(std::ceil(length));
    // Walks the centre line in steps of at most 1 m and stops at the first point in water. Only
    // the centre line counts, not the deck's width.
    for (int s = 0; s <= samples && !wet; ++s) {
      const glm::vec2 p = glm::mix(bridge.fromXZM, bridge.toXZM,
                                   static_cast<float>(s) / static_cast<float>(samples));
      for (const LevelWater& water : level.failZones)
        wet = wet || (glm::all(glm::greaterThanEqual(p, water.minXZM)) &&
                      glm::all(glm::lessThanEqual(p, water.maxXZM)));
    }
    // Together with the dry ends this means the water has to lie somewhere between them; a bridge
    // over dry land is refused.
    if (!wet) problems.Add(at, "crosses no water");
  }
}

}  // namespace

// Relies on the order of GroundDrags: mud at index 0 and rough at 1. Every kind other than Mud
// gets entry 1, so a third kind needs a change here.
const GroundDrag& GroundDragOf(GroundKind kind) {
  return GroundDrags[kind == GroundKind::Mud ? 0 : 1];
}

// Gives how strongly the patch covers a point: 1 well inside, 0 outside, with a soft band 2 m wide
// along an uneven rim. CheckGround relies on the rim staying within PatchReach.
float GroundPatchCover(const LevelGroundPatch& patch, const glm::vec2& xz) {
  const glm::vec2 offset = xz - patch.xzM;
  const float distance = glm::length(offset);
  // Beyond the widest rim plus half the soft band the answer is 0 anyway, so the trigonometry is
  // skipped. For a 10 m patch that is from 12.5 m on.
  if (distance > patch.radiusM * PatchReach + 1.0f) return 0.0f;
  // Two waves round the rim, their phases from the patch's place, so that no two look alike.
  const float angle = std::atan2(offset.y, offset.x);
  // Depends on the patch's position alone, so the same patch has the same outline on every call,
  // and moving it changes its shape.
  const float phase = 0.37f * patch.xzM.x + 0.61f * patch.xzM.y;
  // The weights keep the sum within 0 to 1. The factors on the angle must be whole numbers, or the
  // rim would show a step where atan2 jumps from pi to -pi.
  const float wander =
      0.5f + 0.25f * std::sin(3.0f * angle + phase) + 0.25f * std::sin(5.0f * angle + 1.7f * phase);
  // Maps the wave to 0.85 to 1.15 times the radius, so a 10 m patch has its rim between 8.5 and
  // 11.5 m.
  const float edge = patch.radiusM * (2.0f - PatchReach + 2.0f * (PatchReach - 1.0f) * wander);
  // Exactly on the rim the cover is 0.5; it is full from 1 m inside and gone from 1 m outside.
  return 1.0f - glm::smoothstep(edge - 1.0f, edge + 1.0f, distance);
}

// These words are the ones ReadProp accepts in level files, so changing one makes levels that use
// it unreadable.
const char* PropKindName(PropKind kind) {
  switch (kind) {
    case PropKind::Barrel:
      return "barrel";
    case PropKind::Cone:
      return "cone";
    case PropKind::Crate:
      return "crate";
    case PropKind::Fence:
      return "fence";
  }
  // Reached only by a value outside the enum. The switch has no default, so compilers can warn
  // when a new kind is left out.
  return "cone";
}

// ReadCargo compares against these exactly, capitals included: cargo must say "Barrel", while a
// prop must say "barrel".
const char* DeliveryItemName(mission::DeliveryItem kind) {
  switch (kind) {
    case mission::DeliveryItem::Barrel:
      return "Barrel";
    case mission::DeliveryItem::RiceBag:
      return "RiceBag";
    case mission::DeliveryItem::Wood:
      return "Wood";
    case mission::DeliveryItem::Drum:
      return "Drum";
    case mission::DeliveryItem::Box:
      return "Box";
  }
  return "Box";
}

std::optional<LevelDefinition> LevelDefinition::Read(engine::JsonReader& reader,
                                                     std::string* error) {
  // This returns a level even after errors, so the ok() test below has to come before any use of
  // it.
  LevelDefinition level = ReadLevel(reader.root());
  if (reader.ok()) return level;
  *error = reader.error();
  // The message is written only on this path and through an unchecked pointer, so callers must
  // pass a real string.
  return std::nullopt;
}

// The words can be shorter than the enum names: DigSite is "dig" and BorderPost is "post".
// ReadDestination matches level files against them.
const char* DestinationKindName(DestinationKind kind) {
  switch (kind) {
    case DestinationKind::Village:
      return "village";
    case DestinationKind::Lodge:
      return "lodge";
    case DestinationKind::Plantation:
      return "plantation";
    case DestinationKind::Camp:
      return "camp";
    case DestinationKind::Station:
      return "station";
    case DestinationKind::DigSite:
      return "dig";
    case DestinationKind::Hut:
      return "hut";
    case DestinationKind::BorderPost:
      return "post";
  }
  return "village";
}

// For a document already in memory; from Adopt onwards it takes the same path as a level loaded
// from disk.
std::optional<LevelDefinition> LevelDefinition::Parse(const nlohmann::json& document,
                                                      std::string* error) {
  engine::JsonReader reader;
  reader.Adopt(document, "level");
  return Read(reader, error);
}

std::optional<LevelDefinition> LevelDefinition::Load(const std::filesystem::path& file,
                                                     std::string* error) {
  engine::JsonReader reader;
  // A file that can't be parsed is reported straight away, before any field is looked up.
  if (!reader.ParseFile(file)) {
    *error = reader.error();
    return std::nullopt;
  }
  return Read(reader, error);
}

// An empty result means that no rule was broken. The file name is used only as the prefix of each
// line, and nothing is read from disk.
std::vector<std::string> LevelDefinition::Validate(const std::string& file) const {
  Problems problems(file);
  if (mode < 0 || mode >= LevelLists::ModeCount)
    problems.Add("/mode", "must be 0 (Jungle), 1 (Desert) or 2 (Snow)");
  if (displayName.empty()) problems.Add("/displayName", "must not be empty");
  if (objective.empty()) problems.Add("/objective", "must not be empty");
  if (timeS <= 0 || timeS > 3600) problems.Add("/timeS", "must be from 1 to 3600 s");
  if (rewardCoins < 0 || rewardCoins > MaxRewardCoins)
    problems.Add("/rewardCoins", "must be from 0 to 1000000 coins");
  // Every other check walks the lists; with thousands of items it would be the stall itself.
  if (!CheckCounts(*this, problems)) return problems.Take();
  CheckTerrain(terrain, problems);
  CheckInside(*this, start.xzM, "/start/xzM", problems);
  CheckInside(*this, end.xzM, "/end/xzM", problems);
  CheckInside(*this, cameraEnd.xzM, "/cameraEnd/xzM", problems);
  // The start is a bare pose, so it is given a box of 4 x 2 x 6 m for this test, which keeps its
  // centre about 3.6 m from water.
  if (UnderWater(*this, {start, {4.0f, 2.0f, 6.0f}})) problems.Add("/start", "lies in the water");
  if (introPathM.size() < 2) problems.Add("/introPath", "needs at least 2 points");
  for (std::size_t i = 0; i < introPathM.size(); ++i)
    CheckInside(*this, introPathM[i], Index("/introPath", i), problems);
  CheckZones(*this, problems);
  CheckActors(*this, problems);
  CheckGround(*this, problems);
  CheckBridges(*this, problems);
  // Dereferenced only when the level has cargo; a level without any passes.
  if (cargo && (cargo->count < 1 || cargo->count > 6))
    problems.Add("/cargo/count", "must be from 1 to 6 pieces");
  if (destination && !(destination->distanceM >= 8.0f && destination->distanceM <= 40.0f))
    problems.Add("/destination/distanceM", "must be from 8 to 40 m");
  return problems.Take();
}

std::optional<LevelLists> LoadLevelLists(const std::filesystem::path& contentDir,
                                         std::string* error) {
  engine::JsonReader reader;
  LevelLists lists;
  // A file that fails to parse and a root that is not an object both skip the block and end at the
  // error return below.
  if (reader.ParseFile(contentDir / "levels.json") && reader.root().ExpectObject()) {
    const JsonValue modes = reader.root().Require("modes");
    // A wrong number of modes must fail here: the loop below indexes lists.modes by position, and
    // its ok() test then keeps it from running past the end.
    if (modes.present() && (!modes.IsArray() || modes.size() != LevelLists::ModeCount))
      modes.Fail("must be a list of 3 lists of level names (Jungle, Desert, Snow)");
    for (std::size_t m = 0; m < modes.size() && reader.ok(); ++m) {
      const JsonValue mode = modes.Element(m);
      if (!mode.IsArray()) mode.Fail("must be a list of level names");
      for (std::size_t i = 0; i < mode.size() && reader.ok(); ++i) {
        std::string name;
        // The emptiness test applies only when a string was read; for a value of another type Get
        // has already failed.
        if (mode.Element(i).Get(&name) && name.empty())
          mode.Element(i).Fail("must be a level name");
        // The name is stored even after a failure, which has no effect, because the lists are
        // returned only if the reader is still ok.
        lists.modes[m].push_back(std::move(name));
      }
    }
  }
  if (reader.ok()) return lists;
  *error = reader.error();
  return std::nullopt;
}

}  // namespace trailhead::content
