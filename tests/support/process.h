#pragma once

#include <string>
#include <vector>

namespace trailhead::testing {

struct ProcessResult {
  int exitCode = -1;  // -1: did not exit normally
  std::string out;
  std::string err;
};

/// Runs a program (no shell) to completion and collects its output.
ProcessResult RunProcess(const std::vector<std::string>& argv);

/// The game executable of this build.
std::string GameExecutable();

}  // namespace trailhead::testing
