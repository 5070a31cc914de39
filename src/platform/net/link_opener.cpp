#include "platform/net/link_opener.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

namespace trailhead::net {
namespace {

// clang-format off
// A new tab, as the page's own links open; the browser may block it outside a tap.
EM_JS(int, OpenInBrowser, (const char* address), {
  const opened = window.open(UTF8ToString(address), "_blank", "noopener");
  return opened === null ? 0 : 1;
});
// clang-format on

}  // namespace

bool LinkOpener::Open(const std::string& address) {
  // With "noopener" the browser hands back no window even when the tab did open.
  OpenInBrowser(address.c_str());
  return true;
}

}  // namespace trailhead::net

#else

#include <spawn.h>
#include <sys/wait.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

extern char** environ;

namespace trailhead::net {
namespace {

constexpr double ReapInterval = 0.25;

// The opener returns quickly, but may outlive a frame: look for its exit on a timer instead
// of holding a worker in waitpid, so that no zombie is left and no worker is tied up.
void ReapLater(engine::WorkerService& workers, pid_t pid) {
  workers.After(ReapInterval, [&workers, pid] {
    if (waitpid(pid, nullptr, WNOHANG) == 0) ReapLater(workers, pid);
  });
}

}  // namespace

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
  if (engine::Engine* engine = engine::Engine::Current()) {
    ReapLater(engine->workers(), pid);
  } else {
    waitpid(pid, nullptr, 0);
  }
  return true;
}

}  // namespace trailhead::net

#endif
