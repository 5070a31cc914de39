/*
 * Turns the JSON text of the "sdk" settings into a StandInSettings, or into one refusal that
 * starts with the path of the offending key. Parse hands each network, consent or screens section
 * to a reader, which starts from the defaults and overwrites what the JSON states, passing the key
 * path down for the messages. The first bad value throws and ends the whole read, so no caller
 * gets half-read settings. Unit settings are merged in two steps: over the network's defaults
 * while reading, then under the network-wide switches when Unit looks them up.
 */
#include "platform/sdk/stand_in_settings.h"

#include <nlohmann/json.hpp>

namespace trailhead::sdk {
namespace {

using nlohmann::json;

// A refusal names the key; thrown inside the parser only and turned into `error`.
struct Refusal {
  std::string message;
};

// KindNamed and FailureNamed end in this call with no return after it, so it must go on throwing
// on every path.
[[noreturn]] void Refuse(const std::string& key, const std::string& why) {
  throw Refusal{key + ": " + why};
}

// Null means the key is absent and the caller keeps its fallback. A key holding a JSON null is
// still found, so the caller's type check refuses it. The result points into `object` and must not
// outlive it.
const json* Member(const json& object, const char* name, const std::string& key) {
  if (!object.is_object()) Refuse(key, "must be an object");
  const auto it = object.find(name);
  return it != object.end() ? &*it : nullptr;
}

// Both bounds are allowed values; the fallback is not range-checked. A fillRate of 1.5 for unit X
// of max gives "/sdk/max/units/X/fillRate: 1.500000 is outside 0.000000 to 1.000000".
double Number(const json& object, const char* name, const std::string& key, double fallback,
              double min, double max) {
  const json* value = Member(object, name, key);
  if (value == nullptr) return fallback;
  const std::string at = key + "/" + name;
  if (!value->is_number()) Refuse(at, "must be a number");
  const double number = value->get<double>();
  if (number < min || number > max) {
    Refuse(at, std::to_string(number) + " is outside " + std::to_string(min) + " to " +
                   std::to_string(max));
  }
  return number;
}

bool Flag(const json& object, const char* name, const std::string& key, bool fallback) {
  const json* value = Member(object, name, key);
  if (value == nullptr) return fallback;
  if (!value->is_boolean()) Refuse(key + "/" + name, "must be true or false");
  return value->get<bool>();
}

// In seconds this is over 31 years, so it stops only absurd values while Number still has a
// maximum to check and print.
constexpr double Unbounded = 1e9;

// Matches against AdKindKey, so the two can't disagree on a name. A new kind must join this list
// before the settings can name it.
AdKind KindNamed(const std::string& name, const std::string& key) {
  for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen, AdKind::Banner}) {
    if (name == AdKindKey(kind)) return kind;
  }
  Refuse(key, "unknown ad kind \"" + name + "\" (interstitial, rewarded, appOpen or banner)");
}

LoadFailure FailureNamed(const std::string& name, const std::string& key) {
  if (name == "noFill") return LoadFailure::NoFill;
  if (name == "networkError") return LoadFailure::NetworkError;
  if (name == "internal") return LoadFailure::Internal;
  if (name == "timeout") return LoadFailure::Timeout;
  Refuse(key, "unknown failure \"" + name + "\" (noFill, networkError, internal or timeout)");
}

// Keys the object leaves out keep the value from `base`. A stated false wins over a true there:
// with noFill true in the defaults, a unit saying "noFill": false ends up with false.
AdUnitSettings ReadUnit(const json& object, const std::string& key, const AdUnitSettings& base) {
  AdUnitSettings unit = base;
  if (const json* kind = Member(object, "kind", key)) {
    if (!kind->is_string()) Refuse(key + "/kind", "must be a string");
    unit.kind = KindNamed(kind->get<std::string>(), key + "/kind");
  }
  unit.fillRate = Number(object, "fillRate", key, base.fillRate, 0.0, 1.0);
  unit.loadLatencySeconds =
      Number(object, "loadLatencySeconds", key, base.loadLatencySeconds, 0.0, Unbounded);
  if (const json* failures = Member(object, "failures", key)) {
    if (!failures->is_array()) Refuse(key + "/failures", "must be a list of failure names");
    // A stated list replaces the inherited one, so an empty list removes the failures set in the
    // defaults.
    unit.failures.clear();
    for (std::size_t i = 0; i < failures->size(); ++i) {
      const std::string at = key + "/failures/" + std::to_string(i);
      if (!(*failures)[i].is_string()) Refuse(at, "must be a failure name");
      unit.failures.push_back(FailureNamed((*failures)[i].get<std::string>(), at));
    }
  }
  unit.noFill = Flag(object, "noFill", key, base.noFill);
  unit.offline = Flag(object, "offline", key, base.offline);
  return unit;
}

AdNetworkSettings ReadNetwork(const json* object, const std::string& key) {
  AdNetworkSettings network;
  // Set ahead of the null check, so a network with no object of its own gets this adapter too; a
  // stated "adapters" object replaces it, even when empty.
  network.adapters = {{"StandInAdapter", true}};
  if (object == nullptr) return network;
  network.initLatencySeconds =
      Number(*object, "initLatencySeconds", key, network.initLatencySeconds, 0.0, Unbounded);
  network.initFails = Flag(*object, "initFails", key, false);
  network.noFill = Flag(*object, "noFill", key, false);
  network.offline = Flag(*object, "offline", key, false);
  if (const json* adapters = Member(*object, "adapters", key)) {
    if (!adapters->is_object()) Refuse(key + "/adapters", "must map adapter names to true/false");
    network.adapters.clear();
    // The library's default object type keeps keys sorted, so adapters are listed by name, not in
    // the order of the text.
    for (const auto& [name, ready] : adapters->items()) {
      if (!ready.is_boolean()) Refuse(key + "/adapters/" + name, "must be true or false");
      network.adapters.emplace_back(name, ready.get<bool>());
    }
  }
  // Must come before the units, which start from the finished defaults: a fillRate of 0.5 here
  // reaches each listed unit that states none.
  if (const json* defaults = Member(*object, "defaults", key))
    network.defaults = ReadUnit(*defaults, key + "/defaults", network.defaults);
  if (const json* units = Member(*object, "units", key)) {
    if (!units->is_object()) Refuse(key + "/units", "must map ad-unit ids to their settings");
    for (const auto& [id, unit] : units->items())
      network.units[id] = ReadUnit(unit, key + "/units/" + id, network.defaults);
  }
  return network;
}

ConsentSettings ReadConsent(const json* object, const std::string& key) {
  ConsentSettings consent;
  if (object == nullptr) return consent;
  if (const json* region = Member(*object, "region", key)) {
    const std::string name = region->is_string() ? region->get<std::string>() : std::string();
    if (name != "required" && name != "notRequired")
      Refuse(key + "/region", "must be \"required\" or \"notRequired\"");
    consent.required = name == "required";
  }
  consent.updateLatencySeconds =
      Number(*object, "updateLatencySeconds", key, consent.updateLatencySeconds, 0.0, Unbounded);
  consent.updateFails = Flag(*object, "updateFails", key, false);
  consent.formFails = Flag(*object, "formFails", key, false);
  return consent;
}

TestAdSettings ReadScreens(const json* object, const std::string& key) {
  TestAdSettings screens;
  if (object == nullptr) return screens;
  screens.closeAfterSeconds =
      Number(*object, "closeAfterSeconds", key, screens.closeAfterSeconds, 0.0, 600.0);
  screens.interstitialSeconds =
      Number(*object, "interstitialSeconds", key, screens.interstitialSeconds, 0.0, 600.0);
  screens.rewardedSeconds =
      Number(*object, "rewardedSeconds", key, screens.rewardedSeconds, 0.0, 600.0);
  screens.appOpenSeconds =
      Number(*object, "appOpenSeconds", key, screens.appOpenSeconds, 0.0, 600.0);
  // The minimum is 1, not 0 as for the other times, so the refresh period can't be zero.
  screens.bannerRefreshSeconds =
      Number(*object, "bannerRefreshSeconds", key, screens.bannerRefreshSeconds, 1.0, Unbounded);
  return screens;
}

}  // namespace

const char* AdKindKey(AdKind kind) {
  switch (kind) {
    case AdKind::Rewarded:
      return "rewarded";
    case AdKind::AppOpen:
      return "appOpen";
    case AdKind::Banner:
      return "banner";
    case AdKind::Interstitial:
      break;
  }
  return "interstitial";
}

const char* AdKindTitle(AdKind kind) {
  switch (kind) {
    case AdKind::Rewarded:
      return "Rewarded";
    case AdKind::AppOpen:
      return "App open";
    case AdKind::Banner:
      return "Banner";
    case AdKind::Interstitial:
      break;
  }
  return "Interstitial";
}

// Returns a merged copy and leaves the stored settings as read. A unit can't opt out of a network
// switch: network offline true with unit offline false gives true. Both flags may come back set.
AdUnitSettings AdNetworkSettings::Unit(const std::string& adUnitId) const {
  const auto it = units.find(adUnitId);
  AdUnitSettings unit = it != units.end() ? it->second : defaults;
  unit.noFill = unit.noFill || noFill;
  unit.offline = unit.offline || offline;
  return unit;
}

std::optional<StandInSettings> StandInSettings::Parse(const std::string& text, std::string* error) {
  StandInSettings settings;
  if (text.empty()) return settings;
  try {
    const json root = json::parse(text);
    const std::string key = "/sdk";
    if (!root.is_object()) Refuse(key, "must be an object");
    if (const json* seed = Member(root, "seed", key)) {
      // The parser stores whole numbers without a minus sign as unsigned, so -1 and 1.0 are both
      // refused.
      if (!seed->is_number_unsigned()) Refuse(key + "/seed", "must be a whole number of 0 or more");
      settings.seed = seed->get<std::uint64_t>();
    }
    // Without this loop a misspelt section would be skipped and its defaults used unnoticed. A new
    // section must be added to the test and the message.
    for (const auto& [name, value] : root.items()) {
      if (name != "seed" && name != "mobileAds" && name != "max" && name != "consent" &&
          name != "screens") {
        Refuse(key + "/" + name, "unknown key (seed, mobileAds, max, consent or screens)");
      }
    }
    settings.mobileAds = ReadNetwork(Member(root, "mobileAds", key), key + "/mobileAds");
    settings.max = ReadNetwork(Member(root, "max", key), key + "/max");
    settings.consent = ReadConsent(Member(root, "consent", key), key + "/consent");
    settings.screens = ReadScreens(Member(root, "screens", key), key + "/screens");
  } catch (const Refusal& refusal) {
    if (error != nullptr) *error = refusal.message;
    return std::nullopt;
  } catch (const json::exception& failure) {
    // Malformed JSON ends up here; the library's text knows no settings path, so the root key is
    // put in front.
    if (error != nullptr) *error = std::string("/sdk: ") + failure.what();
    return std::nullopt;
  }
  return settings;
}

}  // namespace trailhead::sdk
