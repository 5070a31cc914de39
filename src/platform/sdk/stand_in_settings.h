#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trailhead::sdk {

/// The ad kinds a unit serves.
enum class AdKind { Interstitial, Rewarded, AppOpen, Banner };
/// "interstitial", "rewarded", "appOpen" or "banner" (the settings' names).
const char* AdKindKey(AdKind kind);
/// For the test ad's caption: "Interstitial", "Rewarded", "App open", "Banner".
const char* AdKindTitle(AdKind kind);

/// Why a planned load fails, in the settings' words.
enum class LoadFailure { NoFill, NetworkError, Internal, Timeout };

/// How one ad unit answers loads.
struct AdUnitSettings {
  /// Empty: any kind (the unit is not listed, or lists no kind).
  std::optional<AdKind> kind;
  /// Share of loads that fill, 0 to 1.
  double fillRate = 1.0;
  /// Seconds from the load call to its answer.
  double loadLatencySeconds = 1.0;
  /// Failures reported by the first loads, in order, before the fill rate decides.
  std::vector<LoadFailure> failures;
  bool noFill = false;
  bool offline = false;
};

/// One stand-in network.
struct AdNetworkSettings {
  double initLatencySeconds = 0.5;
  bool initFails = false;
  /// Every load of the network fails: with no fill, or with a network error.
  bool noFill = false;
  bool offline = false;
  /// Initialisation's adapters and whether each is ready, in order.
  std::vector<std::pair<std::string, bool>> adapters;
  /// For units the settings do not list.
  AdUnitSettings defaults;
  std::map<std::string, AdUnitSettings> units;

  /// The unit's settings, or the defaults; the network's switches apply over them.
  AdUnitSettings Unit(const std::string& adUnitId) const;
};

/// The consent library.
struct ConsentSettings {
  /// The player's consent region (the stand-in for the real region lookup): whether the
  /// form has to be shown. Apart from the request's debug geography, which can override it.
  bool required = true;
  double updateLatencySeconds = 0.3;
  bool updateFails = false;
  bool formFails = false;
};

/// The test ads' screens.
struct TestAdSettings {
  /// Real seconds before the close button appears.
  double closeAfterSeconds = 3.0;
  /// Each kind's countdown, real seconds; a rewarded ad pays when it ends.
  double interstitialSeconds = 5.0;
  double rewardedSeconds = 10.0;
  double appOpenSeconds = 5.0;
  /// Real seconds between a banner's auto-refresh loads.
  double bannerRefreshSeconds = 30.0;
};

/// The "sdk" object of the settings.
struct StandInSettings {
  std::uint64_t seed = 1;
  AdNetworkSettings mobileAds;
  AdNetworkSettings max;
  ConsentSettings consent;
  TestAdSettings screens;

  /// Reads the JSON text of the "sdk" object (empty text: every default). Refuses knobs that
  /// make no sense, with `error` naming the key ("/sdk/max/units/X/fillRate: ...").
  static std::optional<StandInSettings> Parse(const std::string& json, std::string* error);
};

}  // namespace trailhead::sdk
