#pragma once

#include <functional>
#include <string>

namespace trailhead::engine {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

/// Opens an address that has passed the scheme check; returns whether it was handed on.
using UrlOpener = std::function<bool(const std::string&)>;
/// Tells whether the network can be reached. Any thread.
using ReachabilityProbe = std::function<NetworkReachability()>;

/// What the application services answer with; the boot fills it from the settings.
struct AppInfo {
  UrlOpener urlOpener;             // empty: only a log line (headless runs and tests)
  ReachabilityProbe reachability;  // empty: never reachable
  std::string identifier;
  std::string version;
  std::string dataPath;
  bool headless = false;
  bool forceOffline = false;
  /// Reachable whatever the interfaces say (machines with only a loopback interface).
  bool forceOnline = false;
};

/// Application services. Main thread unless said otherwise.
class Application {
 public:
  static const std::string& identifier();
  static const std::string& version();
  /// Where the store and logs live.
  static const std::string& persistentDataPath();
  static bool isHeadless();
  /// Hands an http, https or market address to the boot's opener (the desktop's, without a
  /// shell). Any other scheme is refused and logged. Returns whether the opener took it.
  static bool OpenURL(const std::string& address);
  /// Asks the engine to quit at the end of this frame (store committed).
  static void Quit();
  /// From the boot's probe (the network interfaces); settings can force offline (which wins)
  /// or online.
  static NetworkReachability internetReachability();

  /// True when the address is one OpenURL would hand to the opener.
  static bool IsOpenableAddress(const std::string& address);
  /// True on a phone, where a store app opens "market:" addresses; a desktop or a browser
  /// has none, and only the store's web page is sure to appear there.
  static bool hasStoreApp();
};

}  // namespace trailhead::engine
