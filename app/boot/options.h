#pragma once

#include <optional>
#include <string>

namespace trailhead::app {

/// The command line, parsed.
struct Options {
  bool headless = false;
  std::string dataDir;
  std::string configFile;
  std::string contentDir;
  long frames = -1;      // -1: until quit
  double fixedDt = 0.0;  // 0: real time (headless runs default to 1/60 s)
  std::string screenshot;
  std::string frameStats;  // one JSON line per frame: CPU time of each phase, wall time
  std::string startScene;
  std::optional<int> mode;
  std::optional<int> level;
  std::optional<int> vehicle;
  bool autoplay = false;
  bool listNotifications = false;
  bool dumpStore = false;
  bool verbose = false;
};

enum class ParseOutcome { Run, PrintedAndExit, UsageError };

/// Parses argv. On `PrintedAndExit` (help, version) the text to print is in `message`; on
/// `UsageError` the reason is.
ParseOutcome ParseOptions(int argc, const char* const* argv, Options* options,
                          std::string* message);

std::string UsageText();

}  // namespace trailhead::app
