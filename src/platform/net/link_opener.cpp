#include "platform/net/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/engine/log.h"

extern char** environ;

namespace trailhead::net {

bool LinkOpener::Open(const std::string& address) {
  std::string program = "xdg-open";
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (failed != 0) {
    engine::Log::Error("OpenURL: could not start xdg-open for " + address);
    return false;
  }
  // The opener returns quickly; reap it on a detached waiter so no zombie is left.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace trailhead::net
