#include "platform/engine/application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

extern char** environ;

namespace trailhead::engine {
namespace {

const AppInfo& Info() {
  static const AppInfo idle;
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->appInfo() : idle;
}

// Hands the address to the desktop's opener as one argument: no shell ever sees it.
bool SpawnOpener(const std::string& address) {
  std::string program = "xdg-open";
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (failed != 0) {
    Log::Error("OpenURL: could not start xdg-open for " + address);
    return false;
  }
  // The opener returns quickly; reap it on a detached waiter so no zombie is left.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

std::string LowerScheme(const std::string& address) {
  const auto colon = address.find(':');
  if (colon == std::string::npos) return {};
  std::string scheme = address.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

}  // namespace

const std::string& Application::identifier() { return Info().identifier; }
const std::string& Application::version() { return Info().version; }
const std::string& Application::persistentDataPath() { return Info().dataPath; }
bool Application::isHeadless() { return Info().headless; }

bool Application::IsOpenableAddress(const std::string& address) {
  const std::string scheme = LowerScheme(address);
  const bool control = std::any_of(address.begin(), address.end(),
                                   [](unsigned char c) { return c < 0x20 || c == 0x7f; });
  return !control && (scheme == "http" || scheme == "https" || scheme == "market");
}

bool Application::OpenURL(const std::string& address) {
  if (!IsOpenableAddress(address)) {
    Log::Error("OpenURL: refused an address that is not http, https or market: " + address);
    return false;
  }
  if (Info().urlOpener) return Info().urlOpener(address);
  if (isHeadless()) {
    Log::Info("OpenURL (headless, not opened): " + address);
    return false;
  }
  return SpawnOpener(address);
}

void Application::Quit() {
  if (Engine* engine = Engine::Current()) engine->RequestQuit();
}

NetworkReachability Application::internetReachability() {
  if (Info().forceOffline) return NetworkReachability::NotReachable;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool reachable = false;
  for (ifaddrs* at = list; at != nullptr; at = at->ifa_next) {
    const bool up = (at->ifa_flags & IFF_UP) != 0 && (at->ifa_flags & IFF_RUNNING) != 0;
    const bool loopback = (at->ifa_flags & IFF_LOOPBACK) != 0;
    if (up && !loopback && at->ifa_addr != nullptr) reachable = true;
  }
  freeifaddrs(list);
  return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                   : NetworkReachability::NotReachable;
}

}  // namespace trailhead::engine
