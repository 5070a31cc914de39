/*
 * Checks how Berlin wall-clock times become instants and back. The delivery tests freeze a
 * LocalClock at a chosen start, ask NotificationInstance::DeliveryTime for the due instant and
 * compare its local stamp, offset included, so that a wrong side of a clock change shows as well
 * as a wrong hour. The last two tests go straight to sdk::TimeZone, for what it refuses and for
 * zones sampled from an offset function.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engagement/notification_instance.h"
#include "platform/sdk/local_clock.h"
#include "tests/engagement/notification_fixture.h"

namespace trailhead::testing {
namespace {

using engagement::NotificationInstance;
using engagement::TimeToTriggerType;

// A clock that stands still: the callback holds `utc` by value, so it outlives the constructor and
// gives the same instant on each reading.
struct ClockAt {
  explicit ClockAt(double utc) : clock(Berlin(), [utc] { return utc; }) {}
  sdk::LocalClock clock;
};

double BerlinTime(int year, int month, int day, int hour, int minute, double second) {
  return Berlin().ToUtc({year, month, day, hour, minute, second});
}

TEST(LocalTime, FixTimeIsTodayUnlessPassedThenTheNextCalendarDay) {
  struct Case {
    const char* what;
    double startedAt;
    const char* delivered;
  };
  // The time asked for is 08:30. A start at 09:00 on 30 April has passed it, so delivery is on 1
  // May. The stamp carries the delivery day's offset: +02:00 in summer, +01:00 in winter.
  const Case cases[] = {
      {"end of a month", BerlinTime(2026, 4, 30, 9, 0, 0), "2026-05-01T08:30:00+02:00"},
      {"end of a year", BerlinTime(2026, 12, 31, 9, 0, 0), "2027-01-01T08:30:00+01:00"},
      {"end of February in a leap year", BerlinTime(2028, 2, 28, 23, 59, 59),
       "2028-02-29T08:30:00+01:00"},
      {"one second before", BerlinTime(2026, 6, 10, 8, 29, 59), "2026-06-10T08:30:00+02:00"},
      {"the same second counts as today", BerlinTime(2026, 6, 10, 8, 30, 0.75),
       "2026-06-10T08:30:00+02:00"},
      {"one second after", BerlinTime(2026, 6, 10, 8, 30, 1), "2026-06-11T08:30:00+02:00"},
      {"same hour, a later minute", BerlinTime(2026, 6, 10, 8, 31, 0), "2026-06-11T08:30:00+02:00"},
  };
  for (const Case& c : cases) {
    ClockAt at(c.startedAt);
    // The stamps read 08:30, so fractions of hours and minutes are dropped: 8.9 is hour 8, not
    // 8:54.
    const double delivery = NotificationInstance::DeliveryTime(TimeToTriggerType::FixTime,
                                                               {8.9f, 30.2f, 0.5f}, at.clock);
    EXPECT_EQ(at.clock.FormatLocal(delivery), c.delivered) << c.what;
  }
}

TEST(LocalTime, DaylightSavingChangesMoveAMissingTimeForwardAndTakeTheFirstOfARepeat) {
  // 2026-03-29: at 02:00 the clocks go to 03:00; 2026-10-25: at 03:00 they go back to 02:00.
  ClockAt spring(BerlinTime(2026, 3, 29, 1, 0, 0));
  const double skipped = NotificationInstance::DeliveryTime(TimeToTriggerType::FixTime,
                                                            {2.0f, 30.0f, 0.0f}, spring.clock);
  EXPECT_EQ(spring.clock.FormatLocal(skipped), "2026-03-29T03:30:00+02:00");
  // 01:00+01:00 is 00:00 UTC and 03:30+02:00 is 01:30 UTC, so 1.5 hours pass while the wall clock
  // moves 2.5.
  EXPECT_EQ(skipped - spring.clock.NowUtc(), 1.5 * 3600.0);

  ClockAt autumn(BerlinTime(2026, 10, 25, 1, 0, 0));
  const double repeated = NotificationInstance::DeliveryTime(TimeToTriggerType::FixTime,
                                                             {2.0f, 30.0f, 0.0f}, autumn.clock);
  EXPECT_EQ(autumn.clock.FormatLocal(repeated), "2026-10-25T02:30:00+02:00") << "the first one";
  // 02:30 comes first at +02:00, which is 00:30 UTC, and again an hour later at +01:00; the UTC
  // stamp settles which was taken.
  EXPECT_EQ(sdk::LocalClock::FormatUtc(repeated), "2026-10-25T00:30:00.000Z");
}

TEST(LocalTime, ADelayCountsElapsedSecondsAcrossAClockChange) {
  ClockAt spring(BerlinTime(2026, 3, 29, 1, 30, 0));
  const double delivery = NotificationInstance::DeliveryTime(TimeToTriggerType::AdditiveTime,
                                                             {1.0f, 30.0f, 0.5f}, spring.clock);
  // 3600 + 1800 + 0.5, the half second kept. The start is 00:30 UTC, so delivery is just after
  // 02:00 UTC, 04:00 in summer time; adding on the wall clock would give 03:00.
  EXPECT_DOUBLE_EQ(delivery - spring.clock.NowUtc(), 5400.5);
  EXPECT_EQ(spring.clock.FormatLocal(delivery), "2026-03-29T04:00:00+02:00");
}

TEST(LocalTime, TimeZoneFilesThatAreNotOneAreRefused) {
  EXPECT_FALSE(sdk::TimeZone::FromTzif("", "empty"));
  EXPECT_FALSE(sdk::TimeZone::FromTzif("TZif2 but nothing after it", "short"));
  std::string error;
  EXPECT_FALSE(sdk::TimeZone::Load("../../etc/passwd", &error));
  EXPECT_NE(error.find("not a zone name"), std::string::npos);
  EXPECT_FALSE(sdk::TimeZone::Load("Nowhere/Atlantis", &error));
  // UTC needs no file, and an instant reads back through it unchanged.
  const sdk::TimeZone utc = sdk::TimeZone::Utc();
  EXPECT_EQ(utc.ToUtc(utc.ToLocal(1.8e9 + 0.25)), 1.8e9 + 0.25);
}

TEST(LocalTime, AZoneKnownOnlyByItsOffsetsHasTheSameChangesAsTheDatabase) {
  // As a browser builds its zone: from a function of the instant, with no file.
  const sdk::TimeZone berlin = Berlin();
  const auto from = static_cast<std::int64_t>(BerlinTime(2025, 1, 1, 0, 0, 0));
  const auto to = static_cast<std::int64_t>(BerlinTime(2030, 1, 1, 0, 0, 0));
  int calls = 0;
  const sdk::TimeZone sampled = sdk::TimeZone::FromOffsets(
      "sampled",
      [&](std::int64_t at) {
        ++calls;
        return berlin.OffsetAt(at);
      },
      from, to);
  for (std::int64_t at = from; at <= to; at += 3600) {
    ASSERT_EQ(sampled.OffsetAt(at), berlin.OffsetAt(at)) << sdk::LocalClock::FormatUtc(at);
  }
  // Each change to the second: the last second of winter time, then the first of summer time.
  const auto spring = static_cast<std::int64_t>(BerlinTime(2026, 3, 29, 3, 0, 0));
  EXPECT_EQ(sampled.OffsetAt(spring - 1), 3600);
  EXPECT_EQ(sampled.OffsetAt(spring), 7200);
  // 1826 daily steps plus about 17 halvings of a day for each of ten changes make roughly 2000
  // calls. The loop above made 43,825 lookups, so a lookup must not call the function again.
  EXPECT_LT(calls, 3000) << "a day's steps and a search per change, not every second";
  // Past the sampled range the offsets at its ends hold.
  EXPECT_EQ(sampled.OffsetAt(from - 200 * 86400), 3600);
  // 200 days outside the range is June 2024 or July 2030, when Berlin's own rules give 7200; 3600
  // shows that the end offset is held and the yearly pattern not continued.
  EXPECT_EQ(sampled.OffsetAt(to + 200 * 86400), 3600);

  // A zone without changes, half an hour off the hour, in the stamps it gives.
  const sdk::TimeZone kolkata = sdk::TimeZone::FromOffsets(
      "Asia/Kolkata", [](std::int64_t) { return 19800; }, from, to);
  const sdk::LocalClock clock(kolkata, [] { return 0.0; });
  EXPECT_EQ(clock.FormatLocal(1.8e9), "2027-01-15T13:30:00+05:30");
  EXPECT_EQ(kolkata.ToUtc(kolkata.ToLocal(1.8e9)), 1.8e9);
}

}  // namespace
}  // namespace trailhead::testing
