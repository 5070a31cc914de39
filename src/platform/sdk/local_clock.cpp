/*
 * Converts between UTC seconds and local calendar time through a table of offset changes. A zone's
 * table is filled from TZif bytes or by sampling an offset function; OffsetAt then reads it for
 * both conversions and for FormatLocal. transitions_ and offsets_ run in parallel, and the
 * transitions must ascend because OffsetAt searches them by halves. One installed clock serves all
 * callers: Current makes it from the system zone on first use, and Install or a ScopedLocalClock
 * swaps it.
 */
#include "platform/sdk/local_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/engine/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace trailhead::sdk {
namespace {

constexpr std::int64_t SecondsPerDay = 86400;

// Days from 1970-01-01 to the date, negative before it.
std::int64_t DaysFromCivil(int year, int month, int day) {
  using namespace std::chrono;
  // Month and day may run past their ends: the first of the month plus whole days rolls over.
  const int monthIndex = month - 1;
  // Division truncates towards zero, so negative indices are shifted by 11 to round down. Month 0
  // has index -1 and carry -1, which is December of the year before; month 14 has index 13 and
  // carry 1, which is February of the next year.
  const int yearCarry = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
  const year_month_day first{
      std::chrono::year{year + yearCarry},
      std::chrono::month{static_cast<unsigned>(monthIndex - 12 * yearCarry + 1)},
      std::chrono::day{1}};
  return sys_days{first}.time_since_epoch().count() + (day - 1);
}

LocalDateTime FromLocalSeconds(double localSeconds) {
  using namespace std::chrono;
  // Rounding down, not towards zero, keeps the fraction added back to the seconds from being
  // negative for times before 1970.
  const double whole = std::floor(localSeconds);
  const auto seconds = static_cast<std::int64_t>(whole);
  std::int64_t days = seconds / SecondsPerDay;
  std::int64_t inDay = seconds % SecondsPerDay;
  // The remainder of a negative number is negative, so a day is borrowed: -1 second becomes day -1
  // with 86399 seconds, or 23:59:59 on 31 December 1969.
  if (inDay < 0) {
    inDay += SecondsPerDay;
    --days;
  }
  const year_month_day date{sys_days{std::chrono::days{days}}};
  LocalDateTime local;
  local.year = static_cast<int>(date.year());
  local.month = static_cast<int>(static_cast<unsigned>(date.month()));
  local.day = static_cast<int>(static_cast<unsigned>(date.day()));
  local.hour = static_cast<int>(inDay / 3600);
  local.minute = static_cast<int>(inDay / 60 % 60);
  local.second = static_cast<double>(inDay % 60) + (localSeconds - whole);
  return local;
}

// The fields are summed without range checks, so a reading past its end carries over: hour 24 is
// midnight of the next day.
double ToLocalSeconds(const LocalDateTime& local) {
  return static_cast<double>(DaysFromCivil(local.year, local.month, local.day) * SecondsPerDay) +
         local.hour * 3600.0 + local.minute * 60.0 + local.second;
}

// TZif numbers are big-endian.
std::int64_t ReadBig(std::string_view bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  // Going through the signed 32-bit type keeps the sign: the bytes FF FF F1 F0 read as -3600
  // rather than a large positive number. Callers must have checked that the bytes exist.
  if (size == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return static_cast<std::int64_t>(value);
}

// The fields stand in the order of the file header, which the braced assignment in ReadCounts
// relies on.
struct TzifCounts {
  std::size_t isUt, isStd, leap, time, type, chars;
};

// The header takes 44 bytes, with six 4-byte counts from byte 20. A block without types is
// refused, since FromTzif takes the initial offset from type 0.
bool ReadCounts(std::string_view bytes, std::size_t at, TzifCounts* counts) {
  if (bytes.size() < at + 44 || bytes.substr(at, 4) != "TZif") return false;
  auto count = [&](std::size_t field) {
    // The unsigned cast undoes ReadBig's sign extension, so a count with its top bit set does not
    // grow into a huge 64-bit size.
    return static_cast<std::size_t>(
        static_cast<std::uint32_t>(ReadBig(bytes, at + 20 + 4 * field, 4)));
  };
  *counts = {count(0), count(1), count(2), count(3), count(4), count(5)};
  return counts->type > 0;
}

// Each transition has a time and a one-byte type index, each type 6 bytes, each leap record a time
// plus 4 bytes. Two transitions, two types and 8 name characters take 8 + 2 + 12 + 8 = 30 bytes
// with 4-byte times, and 38 with 8-byte ones.
std::size_t BlockSize(const TzifCounts& c, int timeSize) {
  const auto t = static_cast<std::size_t>(timeSize);
  return c.time * t + c.time + c.type * 6 + c.chars + c.leap * (t + 4) + c.isStd + c.isUt;
}

#ifdef __EMSCRIPTEN__
// clang-format off
// The browser's offset east of UTC at an instant; JavaScript counts minutes west.
EM_JS(int, BrowserOffsetAt, (double utcSeconds), {
  return Math.round(-new Date(utcSeconds * 1000).getTimezoneOffset() * 60);
});
EM_JS(void, BrowserZoneName, (char* out, int size), {
  let name = "";
  try {
    name = Intl.DateTimeFormat().resolvedOptions().timeZone || "";
  } catch (error) {
    // an old browser without the zone's name: the offsets still hold
  }
  stringToUTF8(name || "browser", out, size);
});
// clang-format on

TimeZone BrowserZone() {
  // The table covers two years back to ten years ahead. Earlier instants get the first sampled
  // offset and later ones the last, and building it asks the browser about 4,400 times.
  constexpr std::int64_t Year = 365 * SecondsPerDay;
  const auto now = static_cast<std::int64_t>(LocalClock::SystemUtc());
  char name[64] = {};
  BrowserZoneName(name, static_cast<int>(sizeof name));
  TimeZone zone = TimeZone::FromOffsets(
      name, [](std::int64_t at) { return BrowserOffsetAt(static_cast<double>(at)); },
      now - 2 * Year, now + 10 * Year);
  engine::Log::Info(std::string("local time: the browser's zone ") + name + ", UTC offset " +
                    std::to_string(zone.OffsetAt(now)) + " s");
  return zone;
}
#endif

// A static inside the function is constructed on the first call, so other static initialisers can
// use it too.
std::shared_ptr<LocalClock>& Installed() {
  static std::shared_ptr<LocalClock> clock;
  return clock;
}

}  // namespace

TimeZone TimeZone::Utc() { return TimeZone(); }

std::optional<TimeZone> TimeZone::FromTzif(std::string_view bytes, std::string name) {
  TzifCounts counts{};
  if (!ReadCounts(bytes, 0, &counts)) return std::nullopt;
  std::size_t at = 44;
  int timeSize = 4;
  // Version 2 and later repeat the data with 64-bit times after the first block.
  if (bytes[4] >= '2') {
    // The first block is skipped by its own counts and 4-byte times; ReadCounts then overwrites
    // the counts with those of the second block.
    const std::size_t second = 44 + BlockSize(counts, 4);
    if (!ReadCounts(bytes, second, &counts)) return std::nullopt;
    at = second + 44;
    timeSize = 8;
  }
  // This one check covers the reads below, which all stay within the block.
  if (bytes.size() < at + BlockSize(counts, timeSize)) return std::nullopt;

  TimeZone zone;
  zone.name_ = std::move(name);
  std::vector<int> typeOffsets(counts.type);
  const std::size_t indices = at + counts.time * static_cast<std::size_t>(timeSize);
  const std::size_t types = indices + counts.time;
  // The first 4 bytes of a 6-byte type record are its offset in seconds east of UTC; the rest is
  // not needed here.
  for (std::size_t i = 0; i < counts.type; ++i)
    typeOffsets[i] = static_cast<int>(ReadBig(bytes, types + 6 * i, 4));
  for (std::size_t i = 0; i < counts.time; ++i) {
    const auto type = static_cast<unsigned char>(bytes[indices + i]);
    if (type >= counts.type) return std::nullopt;
    zone.transitions_.push_back(
        ReadBig(bytes, at + i * static_cast<std::size_t>(timeSize), timeSize));
    zone.offsets_.push_back(typeOffsets[type]);
  }
  if (!std::is_sorted(zone.transitions_.begin(), zone.transitions_.end())) return std::nullopt;
  zone.initialOffset_ = typeOffsets[0];
  return zone;
}

std::optional<TimeZone> TimeZone::Load(const std::string& name, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<TimeZone> {
    if (error != nullptr) *error = "time zone " + name + ": " + why;
    return std::nullopt;
  };
  // An absolute path or one with ".." is refused, so that the name stays below the database
  // directory.
  if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
    return fail("not a zone name");
  std::ifstream file("/usr/share/zoneinfo/" + name, std::ios::binary);
  if (!file) return fail("not in the time-zone database");
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::optional<TimeZone> zone = FromTzif(bytes, name);
  if (!zone) return fail("not a time-zone file");
  return zone;
}

// Samples the offset once a day and searches for the exact second of a change wherever two samples
// differ. A change that is undone before the next sample goes unnoticed.
TimeZone TimeZone::FromOffsets(std::string name,
                               const std::function<int(std::int64_t utcSeconds)>& offsetAt,
                               std::int64_t from, std::int64_t to) {
  TimeZone zone;
  zone.name_ = std::move(name);
  zone.initialOffset_ = offsetAt(from);
  std::int64_t known = from;
  int offset = zone.initialOffset_;
  while (known < to) {
    const std::int64_t next = std::min(known + SecondsPerDay, to);
    const int nextOffset = offsetAt(next);
    // Every change between the two samples, each the first second of its new offset.
    while (nextOffset != offset) {
      std::int64_t before = known;
      std::int64_t after = next;
      // The offset at before is still the old one and the offset at after is not. Halving a day
      // down to one second takes at most 17 steps and leaves after on the first second of the new
      // offset.
      while (after - before > 1) {
        const std::int64_t middle = before + (after - before) / 2;
        (offsetAt(middle) == offset ? before : after) = middle;
      }
      // The offset is read at the change itself, not taken from nextOffset, because a second
      // change may follow on the same day; the loop then goes on from there.
      offset = offsetAt(after);
      zone.transitions_.push_back(after);
      zone.offsets_.push_back(offset);
      known = after;
    }
    known = next;
  }
  return zone;
}

TimeZone TimeZone::System() {
#ifdef __EMSCRIPTEN__
  return BrowserZone();
#else
  std::string error;
  if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
    // A leading colon is allowed in TZ, so ":Europe/Paris" loads as "Europe/Paris". If loading
    // fails, /etc/localtime is tried next and the reason is kept for the warning.
    std::string name = tz[0] == ':' ? tz + 1 : tz;
    if (std::optional<TimeZone> zone = Load(name, &error)) return *zone;
  }
  std::ifstream file("/etc/localtime", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (std::optional<TimeZone> zone = FromTzif(bytes, "localtime")) return *zone;
  engine::Log::Warning("local time: no readable time zone (" +
                       (error.empty() ? std::string("/etc/localtime") : error) + "); using UTC");
  return Utc();
#endif
}

int TimeZone::OffsetAt(std::int64_t utcSeconds) const {
  // Finds the first transition later than the instant, so the entry before it is in force. With
  // transitions at 100 and 200, 99 gets the initial offset, 100 the first entry and 250 the
  // second.
  const auto after = std::upper_bound(transitions_.begin(), transitions_.end(), utcSeconds);
  if (after == transitions_.begin()) return initialOffset_;
  return offsets_[static_cast<std::size_t>(after - transitions_.begin() - 1)];
}

LocalDateTime TimeZone::ToLocal(double utcSeconds) const {
  const auto whole = static_cast<std::int64_t>(std::floor(utcSeconds));
  return FromLocalSeconds(utcSeconds + OffsetAt(whole));
}

double TimeZone::ToUtc(const LocalDateTime& local) const {
  const double localSeconds = ToLocalSeconds(local);
  const auto whole = static_cast<std::int64_t>(std::floor(localSeconds));
  // Zones change their offset at most once a day, so the offsets in force a day either side
  // are the only ones this reading can have.
  const int before = OffsetAt(whole - SecondsPerDay);
  const int after = OffsetAt(whole + SecondsPerDay);
  // A candidate counts only if its offset is in force at the instant it gives. When clocks go
  // back, a repeated reading passes with both offsets, and the smaller UTC, its first occurrence,
  // wins.
  std::optional<double> first;
  for (const int offset : {before, after}) {
    const double utc = localSeconds - offset;
    if (OffsetAt(static_cast<std::int64_t>(std::floor(utc))) != offset) continue;
    if (!first || utc < *first) first = utc;
  }
  // In the gap of a spring-forward day: read with the offset from before the change, which
  // lands as far past the change as the reading was past its start.
  return first ? *first : localSeconds - before;
}

// ---------------------------------------------------------------------------------------------

double LocalClock::SystemUtc() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

LocalClock::LocalClock(TimeZone zone, UtcSource now)
    : zone_(std::move(zone)), now_(now ? std::move(now) : UtcSource(SystemUtc)) {}

LocalClock& LocalClock::Current() {
  // Held by reference, so that the assignment below fills the shared slot and not a copy.
  std::shared_ptr<LocalClock>& installed = Installed();
  if (installed == nullptr) installed = std::make_shared<LocalClock>(TimeZone::System(), SystemUtc);
  return *installed;
}

// Installing nullptr makes the next Current build a system clock again. A reference from Current
// ends with the old clock unless something else still owns it.
void LocalClock::Install(std::shared_ptr<LocalClock> clock) { Installed() = std::move(clock); }

std::string LocalClock::FormatLocal(double utcSeconds) const {
  const auto whole = static_cast<std::int64_t>(std::floor(utcSeconds));
  const int offset = zone_.OffsetAt(whole);
  const LocalDateTime local = FromLocalSeconds(static_cast<double>(whole + offset));
  // The sign is printed apart from the size, so that hours and minutes both come from a positive
  // number: -12600 seconds is 210 minutes, printed as -03:30.
  const int magnitude = std::abs(offset) / 60;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.year,
                local.month, local.day, local.hour, local.minute, static_cast<int>(local.second),
                offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text;
}

std::string LocalClock::FormatUtc(double utcSeconds) {
  // Cutting to whole milliseconds before splitting keeps the fraction from rounding up to 1000:
  // 1.2345 becomes 1234, printed as second 01 and .234.
  const double millis = std::floor(utcSeconds * 1000.0);
  const LocalDateTime utc = FromLocalSeconds(millis / 1000.0);
  const auto milli = static_cast<int>(millis - std::floor(millis / 1000.0) * 1000.0);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.year, utc.month,
                utc.day, utc.hour, utc.minute, static_cast<int>(utc.second), milli);
  return text;
}

// previous_ is copied before the body installs the new clock. Nested scopes must end in reverse
// order, or an inner clock would be put back after its scope.
ScopedLocalClock::ScopedLocalClock(TimeZone zone, LocalClock::UtcSource now)
    : previous_(Installed()) {
  LocalClock::Install(std::make_shared<LocalClock>(std::move(zone), std::move(now)));
}

ScopedLocalClock::~ScopedLocalClock() { LocalClock::Install(std::move(previous_)); }

}  // namespace trailhead::sdk
