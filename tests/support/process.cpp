/*
 * Spawns a child program with its stdout and stderr pointed at two files in a scratch directory,
 * waits for it, then reads both files back. Because the output goes to files and not pipes, the
 * child cannot block on a full pipe while the parent sits in waitpid.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace trailhead::testing {
namespace {
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv) {
  TempDir scratch;
  const std::string outPath = (scratch.path() / "out").string();
  const std::string errPath = (scratch.path() / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // The argument array must be writable and end in a null pointer; `copies` owns the bytes that
  // `args` points into, so it has to outlive the spawn.
  std::vector<std::string> copies = argv;
  std::vector<char*> args;
  for (std::string& arg : copies) args.push_back(arg.data());
  args.push_back(nullptr);
  ProcessResult result;
  pid_t pid = 0;
  // No PATH search happens here, so argv[0] must be a path.
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadAll(outPath);
  result.err = ReadAll(errPath);
  return result;
}

std::string GameExecutable() { return std::string(TRAILHEAD_BINARY_DIR) + "/trailhead"; }

}  // namespace trailhead::testing
