#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trailhead::sdk {

/// A wall-clock reading on some local calendar. Fields are not range-checked: a day or an
/// hour past its end rolls over into the next month or day when converted.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  double second = 0.0;

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

/// A time zone read from the system's time-zone database (TZif files, as in
/// /usr/share/zoneinfo). Beyond the file's last transition the last offset holds (the
/// database's files carry transitions up to 2037). Immutable; any thread.
class TimeZone {
 public:
  /// Coordinated universal time: offset 0, no transitions.
  static TimeZone Utc();
  /// From the bytes of a TZif file (version 1 or later). Empty when they are not one.
  static std::optional<TimeZone> FromTzif(std::string_view bytes, std::string name);
  /// The database's zone of this name ("Europe/Berlin"). Empty, with the reason in *error,
  /// when it cannot be read.
  static std::optional<TimeZone> Load(const std::string& name, std::string* error = nullptr);
  /// A zone known only through the offset it has at any instant (a browser's clock): the
  /// offset is sampled once a day from `from` to `to` (seconds since 1970-01-01 UTC) and each
  /// change found to the second. Two changes less than a day apart may be missed; before
  /// `from` and after `to` the offsets at those ends hold.
  static TimeZone FromOffsets(std::string name,
                              const std::function<int(std::int64_t utcSeconds)>& offsetAt,
                              std::int64_t from, std::int64_t to);
  /// The process's zone: $TZ when it names a zone of the database, else /etc/localtime;
  /// UTC (logged) when neither can be read. In a browser, which has no time-zone files, the
  /// zone of the browser's own clock from two years back to ten years ahead.
  static TimeZone System();

  /// Seconds east of UTC in force at this instant (seconds since 1970-01-01 UTC).
  int OffsetAt(std::int64_t utcSeconds) const;
  /// The local reading of an instant.
  LocalDateTime ToLocal(double utcSeconds) const;
  /// The instant of a local reading. A reading that does not exist (the hour skipped when
  /// clocks go forward) moves forward by the gap; one that occurs twice (the hour repeated
  /// when clocks go back) is the first.
  double ToUtc(const LocalDateTime& local) const;

  const std::string& name() const { return name_; }

 private:
  std::string name_ = "UTC";
  std::vector<std::int64_t> transitions_;  // UTC seconds, ascending
  std::vector<int> offsets_;               // in force from the matching transition on
  int initialOffset_ = 0;                  // before the first transition
};

/// The one source of wall-clock time and local time for the notifications, the reminders
/// and the analytics stamps. Tests install one with a hand-moved instant and a fixed zone.
/// Main thread only.
class LocalClock {
 public:
  /// Seconds since 1970-01-01 UTC, fractions included.
  using UtcSource = std::function<double()>;

  /// The system clock in seconds since 1970-01-01 UTC. Any thread.
  static double SystemUtc();

  LocalClock(TimeZone zone, UtcSource now);

  /// The installed clock; the system's (system clock, system zone) unless one is installed.
  static LocalClock& Current();
  /// Installs a clock for the process; nullptr goes back to the system's.
  static void Install(std::shared_ptr<LocalClock> clock);

  double NowUtc() const { return now_(); }
  LocalDateTime NowLocal() const { return zone_.ToLocal(NowUtc()); }
  LocalDateTime ToLocal(double utcSeconds) const { return zone_.ToLocal(utcSeconds); }
  double ToUtc(const LocalDateTime& local) const { return zone_.ToUtc(local); }
  const TimeZone& zone() const { return zone_; }

  /// ISO 8601 local time with its offset, to the second: "2026-03-29T08:30:00+02:00".
  std::string FormatLocal(double utcSeconds) const;
  /// ISO 8601 UTC to the millisecond: "2026-03-29T06:30:00.000Z". Any thread.
  static std::string FormatUtc(double utcSeconds);

 private:
  TimeZone zone_;
  UtcSource now_;
};

/// A clock installed for the lifetime of this object (tests), the previous one restored after.
class ScopedLocalClock {
 public:
  ScopedLocalClock(TimeZone zone, LocalClock::UtcSource now);
  ~ScopedLocalClock();
  ScopedLocalClock(const ScopedLocalClock&) = delete;
  ScopedLocalClock& operator=(const ScopedLocalClock&) = delete;

 private:
  std::shared_ptr<LocalClock> previous_;
};

}  // namespace trailhead::sdk
