// Checks the authored levels and vehicles: one line per problem and exit code 1, or a one-line
// summary and 0.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "content/level_checker.h"

namespace {

void PrintUsage() {
  std::printf(
      "usage: level_check [--content-dir DIR] [--verbose]\n"
      "  Checks DIR/levels.json, every level it lists and DIR/vehicles.json with every vehicle.\n"
      "  --verbose also prints each level's planned route and triangle count.\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path contentDir = TRAILHEAD_SOURCE_CONTENT_DIR;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    // The flag counts only when a value follows it. As the last argument it matches no branch and
    // ends as an unknown argument with exit code 2.
    if (std::strcmp(argv[i], "--content-dir") == 0 && i + 1 < argc) {
      contentDir = argv[++i];
    } else if (std::strcmp(argv[i], "--verbose") == 0) {
      verbose = true;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      PrintUsage();
      return 0;
    } else {
      std::fprintf(stderr, "level_check: unknown argument %s\n", argv[i]);
      PrintUsage();
      return 2;
    }
  }
  const trailhead::content::ContentReport report = trailhead::content::CheckContent(contentDir);
  // Printed before the problems are looked at, so the routes can also be read for content that
  // fails the check.
  if (verbose) {
    for (const trailhead::content::LevelSummary& level : report.levels) {
      // A level without a route still gets its line, marked with (none).
      std::printf("%s (mode %d): route %.0f m%s, %d triangles\n", level.name.c_str(), level.mode,
                  static_cast<double>(level.routeM), level.routeFound ? "" : " (none)",
                  level.triangles);
    }
  }
  // Problems go to standard output like the summary, while unknown arguments are reported on
  // standard error. Scripts can tell the outcomes apart by exit code: 0 for no problems, 1 for
  // problems, 2 for bad usage.
  for (const std::string& problem : report.problems) std::printf("%s\n", problem.c_str());
  if (!report.problems.empty()) {
    std::printf("level_check: %zu problem(s)\n", report.problems.size());
    return 1;
  }
  std::printf("level_check: %zu levels and %d vehicles in %s are fine\n", report.levels.size(),
              report.vehicleCount, contentDir.string().c_str());
  return 0;
}
