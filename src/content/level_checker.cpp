/*
 * Checks a content directory and gathers what is wrong as lines of text, going on to the next
 * entry after a failure. CheckContent runs levels and then vehicles into one report. A level
 * passes through stages, from file to definition to prepared level, and a failed stage skips the
 * later ones, which need its result. What survives is judged from its numbers (destination,
 * completion shot) and then built in LevelBench's scene, where LevelRoutes plans the drives. One
 * bench serves the whole run, so a level's objects are to be used only until the next is loaded.
 */
#include "content/level_checker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include "content/level_template.h"
#include "content/vehicle_template.h"
#include "mission/level_info.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"

namespace trailhead::content {
namespace {

// Indexed by mode number, the same order as the lists in levels.json.
constexpr const char* ModeNames[LevelLists::ModeCount] = {"Jungle", "Desert", "Snow"};
// A route's heading is read this far along it, past the cell the pose stands in.
constexpr float HeadingReachM = 4.0f;

// Appends an index to a JSON pointer: "/checkpoints" and 2 give "/checkpoints/2".
std::string Field(const std::string& list, std::size_t i) { return list + "/" + std::to_string(i); }

// The set-piece stands on levelled ground beyond the bay, which the level loader cannot judge
// without the terrain and its fail zones.
void CheckDestinationPlacement(const LevelDefinition& level, const std::string& file,
                               std::vector<std::string>& out) {
  // The set-piece needs room on the terrain beyond the bay: its pad reaches 11 m round it.
  if (level.destination) {
    // Yaw 0 looks along +z and 90 degrees along +x, hence sine for x and cosine for z. A bay at
    // (100, 100) with yaw 90 and a distance of 30 puts the set-piece at (130, 100).
    const float yaw = glm::radians(level.parking.pose.yawDeg);
    const glm::vec2 at = level.parking.pose.xzM +
                         glm::vec2(std::sin(yaw), std::cos(yaw)) * level.destination->distanceM;
    constexpr float RoomM = 11.0f;
    if (glm::any(glm::lessThan(at, glm::vec2(RoomM))) ||
        glm::any(glm::greaterThan(at, glm::vec2(level.terrain.sizeM - RoomM))))
      out.push_back(file + ": /destination: lies too near the terrain's edge beyond the bay");
    for (std::size_t i = 0; i < level.failZones.size(); ++i) {
      const LevelWater& water = level.failZones[i];
      // Tests against the zone's rectangle grown by RoomM on each side. The comparisons are
      // strict, so a pad that just touches the water passes.
      if (glm::all(glm::greaterThan(at, water.minXZM - glm::vec2(RoomM))) &&
          glm::all(glm::lessThan(at, water.maxXZM + glm::vec2(RoomM))))
        out.push_back(file + ": /destination: its ground reaches into fail zone " +
                      std::to_string(i));
    }
  }
}

// The completion camera shows the parked jeep with the set-piece behind it: it stands behind
// the jeep's end pose, looking past it, within these limits (the slow orbit then swings it
// from one side to the other).
struct ShotLimit {
  float minDistanceM;
  float maxDistanceM;
  // Measured to either side, so the camera may stand within a wedge of twice this angle.
  float maxOffBehindDeg;
};
constexpr ShotLimit CompletionShot{6.0f, 25.0f, 60.0f};

// Uses the camera's end position relative to the jeep's end pose: distance first, then angle. A
// level without a destination has no set-piece to frame and is not checked.
void CheckCompletionShot(const LevelDefinition& level, const std::string& file,
                         std::vector<std::string>& out) {
  if (!level.destination) return;
  const glm::vec2 fromJeep = level.cameraEnd.xzM - level.end.xzM;
  const float distance = glm::length(fromJeep);
  // Returning here also guards the division by `distance` below, since a camera on top of the jeep
  // would make it zero. The message spells the limits out, so it has to change together with
  // CompletionShot.
  if (distance < CompletionShot.minDistanceM || distance > CompletionShot.maxDistanceM) {
    out.push_back(file + ": /cameraEnd/xzM: must stand 6 to 25 m from the end pose");
    return;
  }
  // The jeep's direction is taken from the parking bay, not from the end pose.
  const float yaw = glm::radians(level.parking.pose.yawDeg);
  const glm::vec2 behind = -glm::vec2(std::sin(yaw), std::cos(yaw));
  // Rounding can push the dot product just past 1, where acos gives NaN; NaN compares false with
  // the limit, so the check would pass unnoticed. For a jeep facing +z, a camera 5 m aside and 10
  // m back is about 27 degrees off.
  const float off =
      glm::degrees(std::acos(std::clamp(glm::dot(behind, fromJeep / distance), -1.0f, 1.0f)));
  if (off > CompletionShot.maxOffBehindDeg)
    out.push_back(file +
                  ": /cameraEnd/xzM: must stand behind the parked jeep, with the destination "
                  "beyond it");
}

// Counts per renderer, so a mesh shared by ten objects counts ten times, as it is drawn.
int CountTriangles(const engine::GameObject& root) {
  int count = 0;
  for (const render::MeshRenderer* renderer :
       root.GetComponentsInChildren<render::MeshRenderer>(true)) {
    if (renderer->mesh != nullptr) count += renderer->mesh->triangleCount();
  }
  return count;
}

// Which way a route leaves its start, on the ground plane; zero when it has none.
glm::vec2 Heading(const LevelRoute& route) {
  // Takes the first corner at least HeadingReachM from the start in a straight line. A route that
  // stays closer than that has no heading, and Facing then reports nothing.
  if (!route.found || route.corners.empty()) return glm::vec2(0.0f);
  const glm::vec2 from(route.corners.front().x, route.corners.front().z);
  for (const glm::vec3& corner : route.corners) {
    const glm::vec2 step = glm::vec2(corner.x, corner.z) - from;
    if (glm::length(step) >= HeadingReachM) return glm::normalize(step);
  }
  return glm::vec2(0.0f);
}

// Route checks for one built level. It keeps references to the root, the file name and the problem
// list, so it is made for a single call and not stored.
class LevelRoutes {
 public:
  LevelRoutes(engine::GameObject& root, const std::string& file, std::vector<std::string>& out)
      : root_(root), file_(file), out_(out) {}

  // Plans from the start to the parking point first and stops there if that fails, since the
  // headings below depend on that goal being reachable. The summary's route fields are filled
  // before that return, but stay as they were when a pose is missing.
  void Check(const mission::LevelInfo& info, LevelSummary& summary) {
    if (!info.truckStartPos || !info.parkingPoint) {
      Add("", "has no start or parking point");
      return;
    }
    const glm::vec3 start = info.truckStartPos->transform.position();
    const glm::vec3 goal = info.parkingPoint->transform.position();
    const LevelRoute route = PlanLevelRoute(root_, start, goal);
    summary.routeFound = route.found;
    summary.routeM = route.lengthM;
    if (!route.found) {
      Add("/parking", "no route from the start to the parking point on the level's planner");
      return;
    }
    Facing(info.truckStartPos->transform, goal, "/start/yawDeg");
    // Counts the tagged children in child order and reports that as the entry in /checkpoints, so
    // the level has to be built in the order of its list. It advances before the reachability
    // test, so a skipped checkpoint does not shift later ones.
    std::size_t index = 0;
    for (const engine::GameObject* checkpoint : CheckpointsOf(root_)) {
      const std::string field = Field("/checkpoints", index++);
      const glm::vec3 at = checkpoint->transform.position();
      // Reported once as unreachable; its facing is then not judged.
      if (!PlanLevelRoute(root_, start, at).found) {
        Add(field, "cannot be reached from the start");
        continue;
      }
      Facing(checkpoint->transform, goal, field + "/yawDeg");
    }
  }

 private:
  // Looks at direct children of the root; a checkpoint nested deeper would not be found.
  static std::vector<const engine::GameObject*> CheckpointsOf(const engine::GameObject& root) {
    std::vector<const engine::GameObject*> found;
    for (const auto& child : root.children()) {
      if (child->CompareTag("CheckPoint")) found.push_back(child.get());
    }
    return found;
  }

  // A respawn (or the start) must face the way on, not back.
  void Facing(const engine::Transform& pose, const glm::vec3& goal, const std::string& field) {
    // A negative dot product means more than 90 degrees off the route, so a pose 80 degrees aside
    // still passes. The route is planned afresh from this pose, and if there is none the heading
    // is zero and nothing is added.
    const glm::vec2 heading = Heading(PlanLevelRoute(root_, pose.position(), goal));
    const glm::vec3 forward = pose.forward();
    if (glm::length(heading) > 0.0f && glm::dot(heading, glm::vec2(forward.x, forward.z)) < 0.0f)
      Add(field, "faces away from the route to the parking point");
  }

  // `field` is a JSON pointer; empty for the level as a whole.
  void Add(const std::string& field, const std::string& why) {
    // Gives "file: /start/yawDeg: reason", or "file: reason" when the field is empty.
    out_.push_back(file_ + ": " + (field.empty() ? "" : field + ": ") + why);
  }

  engine::GameObject& root_;
  const std::string& file_;
  std::vector<std::string>& out_;
};

// Builds each level in a scene of its own, in one engine with physics, to plan on it.
class LevelBench {
 public:
  // The scene's callback captures `this` and reads level_ when the scene loads, which is why the
  // bench can be neither copied nor moved.
  LevelBench() {
    engine_.AddSystem(&world_);
    engine_.RegisterScene("LevelCheck", {[this](engine::Scene&) {
                                           if (level_ != nullptr) root_ = &BuildLevel(*level_);
                                         },
                                         {}});
  }
  // Runs before the members are destroyed, so the world and the engine both still exist when they
  // are parted.
  ~LevelBench() { engine_.RemoveSystem(&world_); }
  LevelBench(const LevelBench&) = delete;
  LevelBench& operator=(const LevelBench&) = delete;

  void Check(const PreparedLevel& level, LevelSummary& summary, std::vector<std::string>& out) {
    // Both must be set before the load: the callback builds from level_, and clearing root_ keeps
    // the previous level's root from being taken for this one if nothing gets built.
    level_ = &level;
    root_ = nullptr;
    engine_.LoadSceneNow("LevelCheck");
    if (root_ == nullptr) return;
    summary.triangles = CountTriangles(*root_);
    const std::string file = level.file.string();
    if (const auto* info = root_->GetComponent<mission::LevelInfo>()) {
      LevelRoutes(*root_, file, out).Check(*info, summary);
    } else {
      out.push_back(file + ": has no layout");
    }
  }

 private:
  // The world goes after the engine, so that the scenes' bodies leave it first.
  physics::PhysicsWorld world_;
  engine::Engine engine_;
  // Borrowed from the caller of Check and read while the scene loads.
  const PreparedLevel* level_ = nullptr;
  // Belongs to the loaded scene; the next load replaces it.
  engine::GameObject* root_ = nullptr;
};

// Without readable lists there is nothing to go through, so that one error ends the check of
// levels.
void CheckLevels(const std::filesystem::path& contentDir, ContentReport& report) {
  std::string error;
  const std::optional<LevelLists> lists = LoadLevelLists(contentDir, &error);
  if (!lists) {
    report.problems.push_back(error);
    return;
  }
  const std::string listFile = (contentDir / "levels.json").string();
  LevelBench bench;
  // Spans the modes, so a level listed under two of them is also reported as listed twice, and it
  // is checked just for the first listing.
  std::set<std::string> seen;
  for (int mode = 0; mode < LevelLists::ModeCount; ++mode) {
    const auto& names = lists->modes[static_cast<std::size_t>(mode)];
    const std::string list = Field("/modes", static_cast<std::size_t>(mode));
    if (names.empty())
      report.problems.push_back(listFile + ": " + list + ": the " + ModeNames[mode] +
                                " list is empty");
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string& name = names[i];
      const std::string field = Field(list, i);
      if (!seen.insert(name).second) {
        report.problems.push_back(listFile + ": " + field + ": " + name + " is listed twice");
        continue;
      }
      std::error_code code;
      const std::filesystem::path file = contentDir / "Levels" / (name + ".json");
      // With an error code this does not throw; a path that cannot be queried counts as missing.
      if (!std::filesystem::exists(file, code)) {
        report.problems.push_back(listFile + ": " + field + ": there is no level file " +
                                  file.string());
        continue;
      }
      // Every problem of the file is reported; the game refuses the file on its first one.
      const std::optional<LevelDefinition> read = LevelDefinition::Load(file, &error);
      if (!read) {
        report.problems.push_back(error);
        continue;
      }
      std::vector<std::string> problems = read->Validate(file.string());
      if (!problems.empty()) {
        for (std::string& problem : problems) report.problems.push_back(std::move(problem));
        continue;
      }
      // Reads the level again by name, this time into the form BuildLevel takes.
      std::shared_ptr<const PreparedLevel> level = PrepareLevel(contentDir, name, &error);
      if (level == nullptr) {
        report.problems.push_back(error);
        continue;
      }
      const LevelDefinition& definition = level->definition;
      CheckDestinationPlacement(definition, file.string(), report.problems);
      CheckCompletionShot(definition, file.string(), report.problems);
      // Reported without skipping: the level is still built and summarised, under the mode that
      // lists it.
      if (definition.mode != mode) {
        report.problems.push_back(file.string() + ": /mode: is " + std::to_string(definition.mode) +
                                  " but levels.json lists " + name + " under " + ModeNames[mode] +
                                  " (" + std::to_string(mode) + ")");
      }
      LevelSummary summary{name, mode};
      bench.Check(*level, summary, report.problems);
      // Reached even if the checks above added problems, so a level has a summary once it could be
      // prepared.
      report.levels.push_back(summary);
    }
  }
}

// An empty list is treated as a failure to load. Vehicles are read but not built.
void CheckVehicles(const std::filesystem::path& contentDir, ContentReport& report) {
  std::string error;
  const std::vector<std::string> names = LoadVehicleList(contentDir, &error);
  if (names.empty()) {
    report.problems.push_back(error);
    return;
  }
  for (const std::string& name : names) {
    const std::filesystem::path file = contentDir / "JeepsPlayers" / (name + ".json");
    const std::optional<VehicleDefinition> vehicle = VehicleDefinition::Load(file, &error);
    if (!vehicle) {
      report.problems.push_back(error);
      continue;
    }
    // A mismatched name is a problem, yet the vehicle still counts, because its file could be
    // read.
    if (vehicle->name != name) {
      report.problems.push_back(file.string() + ": /name: is \"" + vehicle->name +
                                "\" but vehicles.json calls it \"" + name + "\"");
    }
    ++report.vehicleCount;
  }
}

}  // namespace

// Problems come out in this order, levels before vehicles; an empty list of problems means that no
// check objected.
ContentReport CheckContent(const std::filesystem::path& contentDir) {
  ContentReport report;
  CheckLevels(contentDir, report);
  CheckVehicles(contentDir, report);
  return report;
}

}  // namespace trailhead::content
