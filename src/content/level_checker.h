#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trailhead::content {

/// What the checker measured on one level that reads well.
struct LevelSummary {
  std::string name;
  int mode = 0;
  bool routeFound = false;
  float routeM = 0.0f;  // planner route from the start to the parking point
  int triangles = 0;    // every mesh of the built level
};

/// The outcome of checking a content folder: one readable line per problem, naming the file
/// and the field as a JSON pointer ("Levels/J.json: /checkpoints/0: lies in the water").
struct ContentReport {
  std::vector<std::string> problems;
  std::vector<LevelSummary> levels;
  int vehicleCount = 0;
};

/// Checks content/levels.json, every level it lists (read, validated, then built in an engine
/// of its own with physics, and routed on its planner) and content/vehicles.json with every
/// vehicle. Main thread, with no other engine running.
ContentReport CheckContent(const std::filesystem::path& contentDir);

}  // namespace trailhead::content
