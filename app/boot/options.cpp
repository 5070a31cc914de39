/*
 * Turns argv into an Options value in a single left-to-right pass. Two tables, one for bare flags
 * and one for options that take a value, refer straight into the caller's struct, so each match
 * writes its field at once. The pass ends at the first help or version request or the first error,
 * and arguments before that point have already been stored by then. Callers should therefore rely
 * on the struct only when the outcome is Run.
 */
#include "app/boot/options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>

namespace trailhead::app {
namespace {

// Comparing the end pointer makes the whole text count: "12" passes, while "12x" fails even though
// 12 has already been written to `out`. Empty text, a leading space or a leading plus sign fails
// as well.
bool ParseLong(const std::string& text, long* out) {
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, *out);
  return error == std::errc() && ptr == end;
}

// std::stod throws on text without a number and on out-of-range values, hence the catch. The
// `used` check refuses trailing text such as "0.5s", and isfinite refuses "inf" and "nan", which
// stod accepts.
bool ParseDouble(const std::string& text, double* out) {
  try {
    std::size_t used = 0;
    *out = std::stod(text, &used);
    return used == text.size() && std::isfinite(*out);
  } catch (...) {
    return false;
  }
}

}  // namespace

std::string UsageText() {
  return "usage: trailhead [options]\n"
         "  --headless            no window or sound card; same logic and UI\n"
         "  --data-dir DIR        where the store and logs live\n"
         "  --config FILE         settings merged over content/settings.json\n"
         "  --content-dir DIR     where the authored data lives\n"
         "  --frames N            run N frames, then quit cleanly\n"
         "  --fixed-dt S          advance every clock by exactly S seconds per frame\n"
         "  --screenshot FILE     write a PNG of the last rendered frame\n"
         "  --frame-stats FILE    write one line per frame: CPU time of each phase, wall time\n"
         "  --start-scene NAME    boot, then go straight to NAME\n"
         "  --mode M --level L --vehicle V   store these choices first\n"
         "  --autoplay            a bot plays the chosen mission and prints a JSON summary\n"
         "                        (exit 0: complete, 3: failed, 2: level locked)\n"
         "  --list-notifications  print the pending local notifications\n"
         "  --dump-store          print the store as JSON lines\n"
         "  --verbose             information lines on stderr too\n"
         "  --version, --help\n";
}

ParseOutcome ParseOptions(int argc, const char* const* argv, Options* options,
                          std::string* message) {
  Options& o = *options;
  using Setter = std::function<bool(const std::string&)>;
  // The returned setter keeps a reference to the slot, so the Options object must outlive it. The
  // range test runs on the long before the cast, so nothing is narrowed wrongly, and a refused
  // value leaves the slot as it was.
  const auto intSetter = [](std::optional<int>& slot, int low, int high) {
    return [&slot, low, high](const std::string& value) {
      long parsed = 0;
      if (!ParseLong(value, &parsed) || parsed < low || parsed > high) return false;
      slot = static_cast<int>(parsed);
      return true;
    };
  };
  // These setters store first and judge afterwards, so a refused value can remain in the struct. A
  // negative --frames is refused, which leaves omitting the option as the way to run until quit.
  const std::map<std::string, Setter> withValue{
      {"--data-dir",
       [&](const std::string& v) {
         o.dataDir = v;
         return !v.empty();
       }},
      {"--config",
       [&](const std::string& v) {
         o.configFile = v;
         return !v.empty();
       }},
      {"--content-dir",
       [&](const std::string& v) {
         o.contentDir = v;
         return !v.empty();
       }},
      {"--screenshot",
       [&](const std::string& v) {
         o.screenshot = v;
         return !v.empty();
       }},
      {"--frame-stats",
       [&](const std::string& v) {
         o.frameStats = v;
         return !v.empty();
       }},
      {"--start-scene",
       [&](const std::string& v) {
         o.startScene = v;
         return !v.empty();
       }},
      {"--frames", [&](const std::string& v) { return ParseLong(v, &o.frames) && o.frames >= 0; }},
      {"--fixed-dt",
       [&](const std::string& v) { return ParseDouble(v, &o.fixedDt) && o.fixedDt > 0.0; }},
      {"--mode", intSetter(o.mode, 0, 2)},
      {"--level", intSetter(o.level, 0, 18)},
      {"--vehicle", intSetter(o.vehicle, 0, 1000)},
  };
  const std::map<std::string, bool*> flags{
      {"--headless", &o.headless},
      {"--autoplay", &o.autoplay},
      {"--list-notifications", &o.listNotifications},
      {"--dump-store", &o.dumpStore},
      {"--verbose", &o.verbose},
  };

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Order matters here: "--help --bogus" prints the help, while "--bogus --help" stops at the
    // unknown option.
    if (arg == "--help" || arg == "-h") {
      *message = UsageText();
      return ParseOutcome::PrintedAndExit;
    }
    if (arg == "--version") {
      *message = "trailhead " TRAILHEAD_VERSION "\n";
      return ParseOutcome::PrintedAndExit;
    }
    if (auto flag = flags.find(arg); flag != flags.end()) {
      *flag->second = true;
      continue;
    }
    auto setter = withValue.find(arg);
    if (setter == withValue.end()) {
      *message = "unknown option: " + arg;
      return ParseOutcome::UsageError;
    }
    // "--data-dir --level 3" is a forgotten value, not a directory named "--level".
    if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) {
      *message = arg + " needs a value" +
                 (i + 1 < argc ? std::string(", not the option ") + argv[i + 1] : std::string());
      return ParseOutcome::UsageError;
    }
    // Advancing `i` here keeps the value from being read as the next option. A single dash gets
    // this far, so "--frames -5" is reported as a bad value, not as a missing one.
    const std::string value = argv[++i];
    if (!setter->second(value)) {
      *message = "bad value for " + arg + ": " + value;
      return ParseOutcome::UsageError;
    }
  }
  return ParseOutcome::Run;
}

}  // namespace trailhead::app
