#pragma once

#include <functional>
#include <string>

namespace trailhead::engine {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

/// Opens an address; the default hands it to the desktop's opener.
using UrlOpener = std::function<bool(const std::string&)>;

/// What the application services answer with; the boot fills it from the settings.
struct AppInfo {
  UrlOpener urlOpener;  // empty: the desktop opener (or, headless, only a log line)
  std::string identifier;
  std::string version;
  std::string dataPath;
  bool headless = false;
  bool forceOffline = false;
};

/// Application services. Main thread unless said otherwise.
class Application {
 public:
  static const std::string& identifier();
  static const std::string& version();
  /// Where the store and logs live.
  static const std::string& persistentDataPath();
  static bool isHeadless();
  /// Opens an http, https or market address with the desktop's opener, without a shell.
  /// Any other scheme is refused and logged. Returns whether the opener was started.
  static bool OpenURL(const std::string& address);
  /// Asks the engine to quit at the end of this frame (store committed).
  static void Quit();
  /// From the network interfaces; a setting can force offline. Any thread.
  static NetworkReachability internetReachability();

  /// True when the address is one OpenURL would hand to the opener.
  static bool IsOpenableAddress(const std::string& address);
};

}  // namespace trailhead::engine
