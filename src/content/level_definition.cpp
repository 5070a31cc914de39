#include "content/level_definition.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <utility>

namespace trailhead::content {
namespace {

using nlohmann::json;

// Thrown inside the parser only, so that each reader can stop at the first bad field.
struct FieldError {
  std::string message;
};

[[noreturn]] void Fail(const std::string& field, const std::string& why) {
  throw FieldError{field + ": " + why};
}

std::string Join(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

std::string Index(const std::string& path, std::size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

const json* Member(const json& object, const std::string& path, const char* key, bool required) {
  const auto found = object.find(key);
  if (found == object.end()) {
    if (required) Fail(Join(path, key), "is missing");
    return nullptr;
  }
  return &*found;
}

float Number(const json& value, const std::string& field) {
  if (!value.is_number()) Fail(field, "must be a number");
  const double number = value.get<double>();
  if (!std::isfinite(number) || std::abs(number) > 1e7) Fail(field, "is out of range");
  return static_cast<float>(number);
}

long long Integer(const json& value, const std::string& field) {
  if (!value.is_number_integer()) Fail(field, "must be a whole number");
  const long long number = value.get<long long>();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
    Fail(field, "is out of range");
  return number;
}

std::string Text(const json& value, const std::string& field) {
  if (!value.is_string()) Fail(field, "must be a string");
  return value.get<std::string>();
}

const json& List(const json& value, const std::string& field) {
  if (!value.is_array()) Fail(field, "must be a list");
  return value;
}

const json& Object(const json& value, const std::string& field) {
  if (!value.is_object()) Fail(field, "must be an object");
  return value;
}

glm::vec2 Vec2(const json& value, const std::string& field) {
  if (!value.is_array() || value.size() != 2) Fail(field, "must be [x, z] in metres");
  return {Number(value[0], Index(field, 0)), Number(value[1], Index(field, 1))};
}

glm::vec3 Vec3(const json& value, const std::string& field) {
  if (!value.is_array() || value.size() != 3) Fail(field, "must be [x, y, z] in metres");
  return {Number(value[0], Index(field, 0)), Number(value[1], Index(field, 1)),
          Number(value[2], Index(field, 2))};
}

// Small readers of one key of an object: required ones fail when absent, optional ones keep
// the value they were given.
class Fields {
 public:
  Fields(const json& object, std::string path) : object_(object), path_(std::move(path)) {
    Object(object, path_.empty() ? "the level" : path_);
  }
  const std::string& path() const { return path_; }
  std::string field(const char* key) const { return Join(path_, key); }
  const json* Find(const char* key, bool required) const {
    return Member(object_, path_, key, required);
  }

  void Read(const char* key, float* out, bool required = false) const {
    if (const json* v = Find(key, required)) *out = Number(*v, field(key));
  }
  void Read(const char* key, int* out, bool required = false) const {
    if (const json* v = Find(key, required)) *out = static_cast<int>(Integer(*v, field(key)));
  }
  void Read(const char* key, std::string* out, bool required = false) const {
    if (const json* v = Find(key, required)) *out = Text(*v, field(key));
  }
  void Read(const char* key, glm::vec2* out, bool required = false) const {
    if (const json* v = Find(key, required)) *out = Vec2(*v, field(key));
  }
  void Read(const char* key, glm::vec3* out, bool required = false) const {
    if (const json* v = Find(key, required)) *out = Vec3(*v, field(key));
  }
  /// Calls `each(item, field)` for every element of a list.
  template <class Each>
  void ForEach(const char* key, bool required, Each each) const {
    const json* v = Find(key, required);
    if (v == nullptr) return;
    const std::string at = field(key);
    const json& list = List(*v, at);
    for (std::size_t i = 0; i < list.size(); ++i) each(list[i], Index(at, i));
  }

 private:
  const json& object_;
  std::string path_;
};

std::vector<glm::vec2> Points(const Fields& fields, const char* key, bool required) {
  std::vector<glm::vec2> points;
  fields.ForEach(key, required, [&](const json& item, const std::string& at) {
    points.push_back(Vec2(item, at));
  });
  return points;
}

LevelPose ReadPose(const json& value, const std::string& path, float defaultHeight = 0.0f) {
  const Fields f(value, path);
  LevelPose pose;
  pose.heightM = defaultHeight;
  f.Read("xzM", &pose.xzM, true);
  f.Read("yawDeg", &pose.yawDeg);
  f.Read("heightM", &pose.heightM);
  f.Read("pitchDeg", &pose.pitchDeg);
  return pose;
}

LevelBox ReadBox(const json& value, const std::string& path, const glm::vec3& defaultSize) {
  LevelBox box;
  box.pose = ReadPose(value, path);
  box.sizeM = defaultSize;
  Fields(value, path).Read("sizeM", &box.sizeM);
  return box;
}

LevelTerrain ReadTerrain(const json& value) {
  const Fields f(value, "terrain");
  LevelTerrain terrain;
  int seed = 0;
  f.Read("seed", &seed, true);
  if (seed < 0) Fail(f.field("seed"), "must be 0 or more");
  terrain.seed = static_cast<std::uint32_t>(seed);
  f.Read("sizeM", &terrain.sizeM, true);
  f.Read("resolution", &terrain.resolution);
  f.Read("amplitudeM", &terrain.amplitudeM);
  f.Read("featureSizeM", &terrain.featureSizeM);
  f.Read("octaves", &terrain.octaves);
  f.Read("baseHeightM", &terrain.baseHeightM);
  f.ForEach("roads", false, [&](const json& item, const std::string& at) {
    LevelRoad road;
    road.pointsM = Points(Fields(item, at), "points", true);
    Fields(item, at).Read("widthM", &road.widthM);
    terrain.roads.push_back(std::move(road));
  });
  f.ForEach("pads", false, [&](const json& item, const std::string& at) {
    const Fields pf(item, at);
    LevelPad pad;
    pf.Read("xzM", &pad.xzM, true);
    pf.Read("radiusM", &pad.radiusM);
    pf.Read("blendM", &pad.blendM);
    std::string surface = "ground";
    pf.Read("surface", &surface);
    if (surface == "ice") {
      pad.surface = PadSurface::Ice;
    } else if (surface != "ground") {
      Fail(pf.field("surface"), "must be \"ground\" or \"ice\"");
    }
    terrain.pads.push_back(pad);
  });
  return terrain;
}

LevelWater ReadWater(const json& value, const std::string& path) {
  const Fields f(value, path);
  LevelWater water;
  f.Read("minXZM", &water.minXZM, true);
  f.Read("maxXZM", &water.maxXZM, true);
  if (const json* v = f.Find("surfaceHeightM", false))
    water.surfaceHeightM = Number(*v, f.field("surfaceHeightM"));
  return water;
}

LevelAreaTrigger ReadAreaTrigger(const json& value, const std::string& path) {
  LevelAreaTrigger area;
  area.box = ReadBox(value, path, {10.0f, 4.0f, 10.0f});
  const Fields f(value, path);
  const json* content = f.Find("content", true);
  const Fields c(*content, f.field("content"));
  std::string kind;
  c.Read("kind", &kind, true);
  if (kind == "arrow") {
    area.content = AreaContent::Arrow;
  } else if (kind == "sign") {
    area.content = AreaContent::Sign;
  } else {
    Fail(c.field("kind"), "must be \"arrow\" or \"sign\"");
  }
  c.Read("offsetM", &area.contentOffsetM);
  c.Read("yawDeg", &area.contentYawDeg);
  return area;
}

LevelCargo ReadCargo(const json& value) {
  const Fields f(value, "cargo");
  std::string kind;
  f.Read("kind", &kind, true);
  LevelCargo cargo;
  bool known = false;
  for (int i = 0; i <= static_cast<int>(mission::DeliveryItem::Box); ++i) {
    const auto item = static_cast<mission::DeliveryItem>(i);
    if (kind == DeliveryItemName(item)) {
      cargo.kind = item;
      known = true;
    }
  }
  if (!known) Fail(f.field("kind"), "must be one of Barrel, RiceBag, Wood, Drum, Box");
  f.Read("count", &cargo.count, true);
  return cargo;
}

LevelDoor ReadDoor(const json& value, const std::string& path) {
  LevelDoor door;
  door.pose = ReadPose(value, path);
  const Fields f(value, path);
  f.Read("widthM", &door.widthM);
  f.Read("fenceM", &door.fenceM);
  door.triggerSizeM = {door.widthM + 4.0f, 4.0f, 20.0f};
  f.Read("triggerSizeM", &door.triggerSizeM);
  return door;
}

LevelProp ReadProp(const json& value, const std::string& path) {
  const Fields f(value, path);
  std::string kind;
  f.Read("kind", &kind, true);
  LevelProp prop;
  bool known = false;
  for (const PropKind k : {PropKind::Barrel, PropKind::Cone, PropKind::Crate, PropKind::Fence}) {
    if (kind == PropKindName(k)) {
      prop.kind = k;
      known = true;
    }
  }
  if (!known) Fail(f.field("kind"), "must be one of barrel, cone, crate, fence");
  f.Read("xzM", &prop.xzM, true);
  f.Read("yawDeg", &prop.yawDeg);
  return prop;
}

LevelPedestrian ReadPedestrian(const json& value, const std::string& path) {
  const Fields f(value, path);
  LevelPedestrian pedestrian;
  pedestrian.pointsM = Points(f, "points", true);
  f.Read("speedMps", &pedestrian.speedMps);
  return pedestrian;
}

LevelDefinition ReadLevel(const json& document) {
  const Fields f(document, "");
  LevelDefinition level;
  f.Read("schemaVersion", &level.schemaVersion, true);
  if (level.schemaVersion < 1) Fail("schemaVersion", "must be 1 or more");
  f.Read("displayName", &level.displayName, true);
  f.Read("mode", &level.mode, true);
  f.Read("timeS", &level.timeS, true);
  f.Read("rewardCoins", &level.rewardCoins, true);
  f.Read("objective", &level.objective, true);
  level.terrain = ReadTerrain(*f.Find("terrain", true));
  level.start = ReadPose(*f.Find("start", true), "start", 0.6f);
  level.end = ReadPose(*f.Find("end", true), "end", 0.6f);
  level.cameraEnd = ReadPose(*f.Find("cameraEnd", true), "cameraEnd", 5.0f);
  level.introPathM = Points(f, "introPath", true);
  f.ForEach("checkpoints", true, [&](const json& item, const std::string& at) {
    level.checkpoints.push_back(ReadBox(item, at, {10.0f, 4.0f, 3.0f}));
  });
  f.ForEach("failZones", true, [&](const json& item, const std::string& at) {
    level.failZones.push_back(ReadWater(item, at));
  });
  f.ForEach("areaTriggers", false, [&](const json& item, const std::string& at) {
    level.areaTriggers.push_back(ReadAreaTrigger(item, at));
  });
  f.ForEach("pickUpZones", false, [&](const json& item, const std::string& at) {
    level.pickUpZones.push_back(ReadBox(item, at, {8.0f, 4.0f, 8.0f}));
  });
  if (const json* cargo = f.Find("cargo", false)) level.cargo = ReadCargo(*cargo);
  f.ForEach("doors", false, [&](const json& item, const std::string& at) {
    level.doors.push_back(ReadDoor(item, at));
  });
  level.parking = ReadBox(*f.Find("parking", true), "parking", {6.0f, 3.0f, 8.0f});
  f.ForEach("props", false, [&](const json& item, const std::string& at) {
    level.props.push_back(ReadProp(item, at));
  });
  f.ForEach("pedestrians", false, [&](const json& item, const std::string& at) {
    level.pedestrians.push_back(ReadPedestrian(item, at));
  });
  return level;
}

// --- Validation ---

class Problems {
 public:
  explicit Problems(const std::string& file) : file_(file) {}
  void Add(const std::string& field, const std::string& why) {
    lines_.push_back(file_ + ": " + field + ": " + why);
  }
  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  const std::string& file_;
  std::vector<std::string> lines_;
};

bool Inside(const LevelTerrain& terrain, const glm::vec2& xz) {
  return xz.x >= 0.0f && xz.y >= 0.0f && xz.x <= terrain.sizeM && xz.y <= terrain.sizeM;
}

// Whether a box's footprint (by the circle around it) reaches over any water.
bool UnderWater(const LevelDefinition& level, const LevelBox& box) {
  const float reach = 0.5f * glm::length(glm::vec2(box.sizeM.x, box.sizeM.z));
  for (const LevelWater& water : level.failZones) {
    const glm::vec2 nearest = glm::clamp(box.pose.xzM, water.minXZM, water.maxXZM);
    if (glm::length(nearest - box.pose.xzM) < reach) return true;
  }
  return false;
}

void CheckInside(const LevelDefinition& level, const glm::vec2& xz, const std::string& field,
                 Problems& problems) {
  if (!Inside(level.terrain, xz)) problems.Add(field, "lies outside the terrain");
}

void CheckSize(const glm::vec3& size, const std::string& field, Problems& problems) {
  if (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f)
    problems.Add(field, "every edge must be longer than 0 m");
}

void CheckTerrain(const LevelTerrain& t, Problems& problems) {
  if (t.resolution < 17 || t.resolution > 513)
    problems.Add("terrain.resolution", "must be from 17 to 513 vertices");
  if (t.sizeM < 50.0f || t.sizeM > 4000.0f)
    problems.Add("terrain.sizeM", "must be from 50 to 4000 m");
  if (t.amplitudeM < 0.0f || t.amplitudeM > 200.0f)
    problems.Add("terrain.amplitudeM", "must be from 0 to 200 m");
  if (t.featureSizeM <= 1.0f) problems.Add("terrain.featureSizeM", "must be more than 1 m");
  if (t.octaves < 1 || t.octaves > 8) problems.Add("terrain.octaves", "must be from 1 to 8");
  for (std::size_t i = 0; i < t.roads.size(); ++i) {
    const std::string at = Index("terrain.roads", i);
    if (t.roads[i].pointsM.size() < 2) problems.Add(at + ".points", "needs at least 2 points");
    if (t.roads[i].widthM < 3.0f) problems.Add(at + ".widthM", "must be at least 3 m");
    for (std::size_t p = 0; p < t.roads[i].pointsM.size(); ++p) {
      if (!Inside(t, t.roads[i].pointsM[p]))
        problems.Add(Index(at + ".points", p), "lies outside the terrain");
    }
  }
  for (std::size_t i = 0; i < t.pads.size(); ++i) {
    const std::string at = Index("terrain.pads", i);
    if (t.pads[i].radiusM <= 0.0f) problems.Add(at + ".radiusM", "must be more than 0 m");
    if (!Inside(t, t.pads[i].xzM)) problems.Add(at + ".xzM", "lies outside the terrain");
  }
}

void CheckZones(const LevelDefinition& level, Problems& problems) {
  if (level.checkpoints.empty()) problems.Add("checkpoints", "needs at least one checkpoint");
  for (std::size_t i = 0; i < level.checkpoints.size(); ++i) {
    const std::string at = Index("checkpoints", i);
    CheckInside(level, level.checkpoints[i].pose.xzM, at + ".xzM", problems);
    CheckSize(level.checkpoints[i].sizeM, at + ".sizeM", problems);
    if (UnderWater(level, level.checkpoints[i])) problems.Add(at, "lies in the water");
  }
  if (level.failZones.empty()) problems.Add("failZones", "needs at least one water zone");
  for (std::size_t i = 0; i < level.failZones.size(); ++i) {
    const std::string at = Index("failZones", i);
    const LevelWater& w = level.failZones[i];
    if (w.maxXZM.x - w.minXZM.x < 2.0f || w.maxXZM.y - w.minXZM.y < 2.0f)
      problems.Add(at, "maxXZM must exceed minXZM by at least 2 m on both axes");
    CheckInside(level, w.minXZM, at + ".minXZM", problems);
    CheckInside(level, w.maxXZM, at + ".maxXZM", problems);
  }
  for (std::size_t i = 0; i < level.areaTriggers.size(); ++i) {
    const std::string at = Index("areaTriggers", i);
    CheckInside(level, level.areaTriggers[i].box.pose.xzM, at + ".xzM", problems);
    CheckSize(level.areaTriggers[i].box.sizeM, at + ".sizeM", problems);
  }
  for (std::size_t i = 0; i < level.pickUpZones.size(); ++i) {
    const std::string at = Index("pickUpZones", i);
    CheckInside(level, level.pickUpZones[i].pose.xzM, at + ".xzM", problems);
    CheckSize(level.pickUpZones[i].sizeM, at + ".sizeM", problems);
    if (UnderWater(level, level.pickUpZones[i])) problems.Add(at, "lies in the water");
  }
  for (std::size_t i = 0; i < level.doors.size(); ++i) {
    const std::string at = Index("doors", i);
    CheckInside(level, level.doors[i].pose.xzM, at + ".xzM", problems);
    if (level.doors[i].widthM < 6.0f || level.doors[i].widthM > 20.0f)
      problems.Add(at + ".widthM", "must be from 6 to 20 m, so that a jeep and its route fit");
    if (level.doors[i].fenceM < 0.0f) problems.Add(at + ".fenceM", "must be 0 m or more");
    CheckSize(level.doors[i].triggerSizeM, at + ".triggerSizeM", problems);
  }
  CheckInside(level, level.parking.pose.xzM, "parking.xzM", problems);
  CheckSize(level.parking.sizeM, "parking.sizeM", problems);
  if (UnderWater(level, level.parking)) problems.Add("parking", "lies in the water");
}

// A metre-wide footprint at a point, for the water test of small things.
LevelBox Footprint(const glm::vec2& xz) {
  LevelBox box;
  box.pose.xzM = xz;
  box.sizeM = glm::vec3(1.0f);
  return box;
}

float DistanceToSegment(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
  const glm::vec2 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  const float t = length2 > 0.0f ? glm::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + t * ab));
}

// Whether a walk from `a` to `b` steps onto the flat part of a road (or within a metre of it).
bool OnRoad(const LevelTerrain& terrain, const glm::vec2& a, const glm::vec2& b) {
  const int samples = std::max(1, static_cast<int>(std::ceil(glm::length(b - a))));
  for (int s = 0; s <= samples; ++s) {
    const glm::vec2 p = glm::mix(a, b, static_cast<float>(s) / static_cast<float>(samples));
    for (const LevelRoad& road : terrain.roads) {
      for (std::size_t i = 1; i < road.pointsM.size(); ++i) {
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
    const std::string at = Index("props", i);
    CheckInside(level, level.props[i].xzM, at + ".xzM", problems);
    if (UnderWater(level, Footprint(level.props[i].xzM))) problems.Add(at, "lies in the water");
  }
  for (std::size_t i = 0; i < level.pedestrians.size(); ++i) {
    const std::string at = Index("pedestrians", i);
    const LevelPedestrian& walker = level.pedestrians[i];
    if (walker.pointsM.size() < 2) problems.Add(at + ".points", "needs at least 2 points");
    if (walker.speedMps < 0.3f || walker.speedMps > 4.0f)
      problems.Add(at + ".speedMps", "must be from 0.3 to 4 m/s");
    for (std::size_t p = 0; p < walker.pointsM.size(); ++p) {
      const std::string point = Index(at + ".points", p);
      CheckInside(level, walker.pointsM[p], point, problems);
      if (UnderWater(level, Footprint(walker.pointsM[p]))) problems.Add(point, "lies in the water");
      // A loop of two points walks one segment both ways; check it once.
      const bool closing = p + 1 == walker.pointsM.size();
      if (closing && walker.pointsM.size() < 3) continue;
      const glm::vec2& next = walker.pointsM[closing ? 0 : p + 1];
      if (OnRoad(level.terrain, walker.pointsM[p], next))
        problems.Add(point, "the walk from here crosses or follows a road; keep it beside it");
    }
  }
}

}  // namespace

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
  return "cone";
}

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

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  json document = json::parse(in, nullptr, false);
  if (document.is_discarded()) {
    *error = file.string() + ": is not valid JSON";
    return std::nullopt;
  }
  return document;
}

std::optional<LevelDefinition> LevelDefinition::Parse(const nlohmann::json& document,
                                                      std::string* error) {
  try {
    return ReadLevel(document);
  } catch (const FieldError& failure) {
    *error = failure.message;
    return std::nullopt;
  }
}

std::optional<LevelDefinition> LevelDefinition::Load(const std::filesystem::path& file,
                                                     std::string* error) {
  std::optional<json> document = ReadJsonFile(file, error);
  if (!document) return std::nullopt;
  std::optional<LevelDefinition> level = Parse(*document, error);
  if (!level) *error = file.string() + ": " + *error;
  return level;
}

std::vector<std::string> LevelDefinition::Validate(const std::string& file) const {
  Problems problems(file);
  if (mode < 0 || mode >= LevelLists::ModeCount)
    problems.Add("mode", "must be 0 (Jungle), 1 (Desert) or 2 (Snow)");
  if (displayName.empty()) problems.Add("displayName", "must not be empty");
  if (objective.empty()) problems.Add("objective", "must not be empty");
  if (timeS <= 0 || timeS > 3600) problems.Add("timeS", "must be from 1 to 3600 s");
  if (rewardCoins < 0) problems.Add("rewardCoins", "must be 0 coins or more");
  CheckTerrain(terrain, problems);
  CheckInside(*this, start.xzM, "start.xzM", problems);
  CheckInside(*this, end.xzM, "end.xzM", problems);
  CheckInside(*this, cameraEnd.xzM, "cameraEnd.xzM", problems);
  if (UnderWater(*this, {start, {4.0f, 2.0f, 6.0f}})) problems.Add("start", "lies in the water");
  if (introPathM.size() < 2) problems.Add("introPath", "needs at least 2 points");
  for (std::size_t i = 0; i < introPathM.size(); ++i)
    CheckInside(*this, introPathM[i], Index("introPath", i), problems);
  CheckZones(*this, problems);
  CheckActors(*this, problems);
  if (cargo && (cargo->count < 1 || cargo->count > 6))
    problems.Add("cargo.count", "must be from 1 to 6 pieces");
  return problems.Take();
}

std::optional<LevelLists> LoadLevelLists(const std::filesystem::path& contentDir,
                                         std::string* error) {
  const std::filesystem::path file = contentDir / "levels.json";
  std::optional<json> document = ReadJsonFile(file, error);
  if (!document) return std::nullopt;
  const auto fail = [&](const std::string& why) {
    *error = file.string() + ": " + why;
    return std::nullopt;
  };
  if (!document->is_object() || !document->contains("modes")) return fail("modes: is missing");
  const json& modes = (*document)["modes"];
  if (!modes.is_array() || modes.size() != LevelLists::ModeCount)
    return fail("modes: must be a list of 3 lists of level names (Jungle, Desert, Snow)");
  LevelLists lists;
  for (std::size_t m = 0; m < modes.size(); ++m) {
    if (!modes[m].is_array()) return fail(Index("modes", m) + ": must be a list of level names");
    for (std::size_t i = 0; i < modes[m].size(); ++i) {
      const json& name = modes[m][i];
      if (!name.is_string() || name.get<std::string>().empty())
        return fail(Index(Index("modes", m), i) + ": must be a level name");
      lists.modes[m].push_back(name.get<std::string>());
    }
  }
  return lists;
}

}  // namespace trailhead::content
