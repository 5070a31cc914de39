/*
 * Answers questions about the running application from the AppInfo of the current engine, which is
 * looked up again on every call. While there is no current engine, a default AppInfo answers
 * instead: empty strings, not headless, network not reachable. An address to open must pass the
 * scheme check before it goes to the opener held in that same AppInfo.
 */
#include "platform/engine/application.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace trailhead::engine {
namespace {

const AppInfo& Info() {
  // Static, because the accessors below hand out references into it that must outlive the call.
  static const AppInfo idle;
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->appInfo() : idle;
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
  // Read as unsigned, so bytes of 0x80 and up (UTF-8 text) do not count as control characters.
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
  Log::Info("OpenURL (no opener, not opened): " + address);
  return false;
}

bool Application::hasStoreApp() {
#ifdef __ANDROID__
  return true;
#else
  return false;
#endif
}

void Application::Quit() {
  if (Engine* engine = Engine::Current()) engine->RequestQuit();
}

NetworkReachability Application::internetReachability() {
  const AppInfo& info = Info();
  // The forced settings are tested before the probe, so it is not called when either is set.
  if (info.forceOffline) return NetworkReachability::NotReachable;
  if (info.forceOnline) return NetworkReachability::ReachableViaLocalAreaNetwork;
  if (!info.reachability) return NetworkReachability::NotReachable;
  return info.reachability();
}

}  // namespace trailhead::engine
