#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace trailhead::sdk {

/// Today's date on the player's local calendar.
using DateSource = std::function<std::chrono::year_month_day()>;
/// Wall-clock seconds since 1970-01-01 UTC.
using SecondsSource = std::function<std::int64_t()>;

/// The system clock read as a local calendar date. Any thread.
std::chrono::year_month_day SystemLocalDate();
/// The system clock in whole seconds since 1970-01-01 UTC. Any thread.
std::int64_t SystemSeconds();

/// How a tile of the calendar reads right now.
enum class DailyDayState { Claimed, Claimable, Waiting, Locked };

/// A seven-day (or any length) login calendar: one claim per calendar day, the next day of
/// the calendar opens on a later calendar day (missed days do not break the run), and after
/// the last day it starts again at day 1.
///
/// Stored under `keyPrefix` + "Claimed" (days of the current run claimed, 0..dayCount) and
/// `keyPrefix` + "LastClaimDate" (the local date of the last claim as days since
/// 1970-01-01), through store::PlayerPrefs. A clock set back before the last claim keeps the
/// calendar waiting. Main thread only.
class DailyRewards {
 public:
  static std::vector<int> DefaultAmounts() { return {100, 200, 300, 400, 500, 750, 1000}; }

  explicit DailyRewards(std::vector<int> amounts = DefaultAmounts(),
                        DateSource today = SystemLocalDate, std::string keyPrefix = "DailyRewards");

  /// Called on a claim with the day (counted from 1) and its amount, before `onConfirmation`.
  std::function<void(int dayFromOne, int amount)> onDailyClaim;
  /// The package's own confirmation of a claim, after the claim is stored.
  std::function<void(int dayFromOne, int amount)> onConfirmation;

  /// Replaces the calendar's clock (tests, time travel); nullptr restores the system clock.
  void SetDateSource(DateSource today);

  /// Number of days in the calendar.
  int dayCount() const { return static_cast<int>(amounts_.size()); }
  /// Amount of a day counted from 1; 0 outside the calendar.
  int Amount(int dayFromOne) const;
  /// The day (from 1) the next claim pays, whether or not it is open today.
  int NextDay() const;
  /// True when a claim made now would be accepted.
  bool CanClaimToday() const;
  /// True when the last claim happened on today's date.
  bool ClaimedToday() const;
  /// Claimed (this run), Claimable (next, open now), Waiting (next, opens tomorrow), Locked.
  DailyDayState StateOf(int dayFromOne) const;

  /// Claims the next day if it is open: calls `onDailyClaim`, stores the claim, then calls
  /// `onConfirmation`. Returns the day claimed (from 1), or 0 when refused.
  int Claim();

  std::string claimedKey() const { return keyPrefix_ + "Claimed"; }
  std::string lastClaimDateKey() const { return keyPrefix_ + "LastClaimDate"; }

 private:
  int TodayNumber() const;
  int ClaimedInRun() const;

  std::vector<int> amounts_;
  DateSource today_;
  std::string keyPrefix_;
};

/// One timed reward: claimable `intervalSeconds` after it was first seen or last claimed.
struct TimedRewardDefinition {
  std::int64_t intervalSeconds = 3600;
  int amount = 0;
};

/// Rewards that open after a wait, each with its own interval. The moment each one opens is
/// stored under `keyPrefix` + "ReadyAt" + index (seconds since 1970 as a decimal string,
/// since the store's integers are 32-bit); a reward never seen before starts its wait at
/// construction. Main thread only.
class TimedRewards {
 public:
  explicit TimedRewards(std::vector<TimedRewardDefinition> rewards,
                        SecondsSource now = SystemSeconds, std::string keyPrefix = "TimedReward");

  /// Called on a claim with the reward's index (from 0), before the claim is recorded.
  std::function<void(int index)> onTimedClaim;

  /// Number of rewards.
  int count() const { return static_cast<int>(rewards_.size()); }
  const TimedRewardDefinition& reward(int index) const;
  /// Seconds until the reward opens; 0 when it is claimable (or the index is unknown).
  std::int64_t SecondsRemaining(int index) const;
  bool IsClaimable(int index) const;
  /// Claims an open reward: calls `onTimedClaim`, then restarts its wait. False when refused.
  bool Claim(int index);

  std::string readyAtKey(int index) const;

 private:
  bool Valid(int index) const { return index >= 0 && index < count(); }
  std::int64_t ReadyAt(int index) const;
  void SetReadyAt(int index, std::int64_t seconds) const;

  std::vector<TimedRewardDefinition> rewards_;
  SecondsSource now_;
  std::string keyPrefix_;
};

}  // namespace trailhead::sdk
