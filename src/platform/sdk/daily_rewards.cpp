/*
 * Keeps two reward schedules in PlayerPrefs: a calendar with one claim per local date, and
 * countdowns that each restart when claimed. Queries read the stored value again and compare it
 * with a replaceable clock, so no cached state can drift from the store. Both Claim methods check
 * first, then run the claim callback, and only then store the result, so the callback still sees
 * the state from before the claim.
 */
#include "platform/sdk/daily_rewards.h"

#include <ctime>
#include <utility>

#include "platform/store/player_prefs.h"

namespace trailhead::sdk {

using store::PlayerPrefs;

std::chrono::year_month_day SystemLocalDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                     std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                     std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

std::int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// ---------------------------------------------------------------------------------------------

DailyRewards::DailyRewards(std::vector<int> amounts, DateSource today, std::string keyPrefix)
    : amounts_(std::move(amounts)), keyPrefix_(std::move(keyPrefix)) {
  SetDateSource(std::move(today));
}

// An empty function falls back to the system date, so today_ can be called without a check.
void DailyRewards::SetDateSource(DateSource today) {
  today_ = today ? std::move(today) : DateSource(SystemLocalDate);
}

int DailyRewards::Amount(int dayFromOne) const {
  if (dayFromOne < 1 || dayFromOne > dayCount()) return 0;
  return amounts_[static_cast<std::size_t>(dayFromOne - 1)];
}

int DailyRewards::TodayNumber() const {
  return std::chrono::sys_days{today_()}.time_since_epoch().count();
}

// A stored count outside the calendar reads as 0: with 7 stored and a calendar of 5 days, the run
// starts again at day 1.
int DailyRewards::ClaimedInRun() const {
  const int claimed = PlayerPrefs::GetInt(claimedKey(), 0);
  return claimed < 0 || claimed > dayCount() ? 0 : claimed;
}

// With seven days, 3 claimed gives 3 % 7 + 1 = 4, and 7 claimed wraps to 0 + 1 = 1. The empty
// calendar returns early because the remainder by zero is undefined.
int DailyRewards::NextDay() const {
  if (dayCount() == 0) return 0;
  return ClaimedInRun() % dayCount() + 1;
}

bool DailyRewards::ClaimedToday() const {
  return PlayerPrefs::HasKey(lastClaimDateKey()) &&
         PlayerPrefs::GetInt(lastClaimDateKey()) == TodayNumber();
}

bool DailyRewards::CanClaimToday() const {
  if (dayCount() == 0) return false;
  if (!PlayerPrefs::HasKey(lastClaimDateKey())) return true;
  return TodayNumber() > PlayerPrefs::GetInt(lastClaimDateKey());
}

DailyDayState DailyRewards::StateOf(int dayFromOne) const {
  if (dayFromOne < 1 || dayFromOne > dayCount()) return DailyDayState::Locked;
  // With 3 of 7 days claimed, next is 4: days 1 to 3 are Claimed, day 4 is Claimable or Waiting,
  // and days 5 to 7 are Locked.
  const int next = NextDay();
  // A finished run shows as fully claimed until the first day of the next run opens.
  if (ClaimedInRun() == dayCount() && !CanClaimToday()) return DailyDayState::Claimed;
  if (dayFromOne == next)
    return CanClaimToday() ? DailyDayState::Claimable : DailyDayState::Waiting;
  return dayFromOne < next ? DailyDayState::Claimed : DailyDayState::Locked;
}

int DailyRewards::Claim() {
  if (!CanClaimToday()) return 0;
  // Day and amount are taken before anything is stored, since NextDay moves on once the claimed
  // count is written.
  const int day = NextDay();
  const int amount = Amount(day);
  if (onDailyClaim) onDailyClaim(day, amount);
  PlayerPrefs::SetInt(claimedKey(), day);
  PlayerPrefs::SetInt(lastClaimDateKey(), TodayNumber());
  if (onConfirmation) onConfirmation(day, amount);
  return day;
}

// ---------------------------------------------------------------------------------------------

TimedRewards::TimedRewards(std::vector<TimedRewardDefinition> rewards, SecondsSource now,
                           std::string keyPrefix)
    : rewards_(std::move(rewards)),
      now_(now ? std::move(now) : SecondsSource(SystemSeconds)),
      keyPrefix_(std::move(keyPrefix)) {
  // Only a reward without a stored moment starts its wait here, so a restart of the game does not
  // lengthen a running one.
  for (int i = 0; i < count(); ++i) {
    if (!PlayerPrefs::HasKey(readyAtKey(i))) SetReadyAt(i, now_() + reward(i).intervalSeconds);
  }
}

// Throws std::out_of_range for an unknown index, where the other queries answer 0 or false.
const TimedRewardDefinition& TimedRewards::reward(int index) const {
  return rewards_.at(static_cast<std::size_t>(index));
}

std::string TimedRewards::readyAtKey(int index) const {
  return keyPrefix_ + "ReadyAt" + std::to_string(index);
}

std::int64_t TimedRewards::ReadyAt(int index) const {
  const std::string stored = PlayerPrefs::GetString(readyAtKey(index));
  try {
    return stored.empty() ? 0 : std::stoll(stored);
  } catch (const std::exception&) {
    return 0;  // an unreadable value opens the reward rather than locking it forever
  }
}

void TimedRewards::SetReadyAt(int index, std::int64_t seconds) const {
  PlayerPrefs::SetString(readyAtKey(index), std::to_string(seconds));
}

std::int64_t TimedRewards::SecondsRemaining(int index) const {
  if (!Valid(index)) return 0;
  const std::int64_t remaining = ReadyAt(index) - now_();
  return remaining > 0 ? remaining : 0;
}

// Valid is tested as well because SecondsRemaining also returns 0 for an unknown index.
bool TimedRewards::IsClaimable(int index) const {
  return Valid(index) && SecondsRemaining(index) == 0;
}

bool TimedRewards::Claim(int index) {
  if (!IsClaimable(index)) return false;
  if (onTimedClaim) onTimedClaim(index);
  // The new wait counts from the claim, not from the opening: with an interval of 3600, a reward
  // opened at 1000 and claimed at 5000 opens again at 8600.
  SetReadyAt(index, now_() + reward(index).intervalSeconds);
  return true;
}

}  // namespace trailhead::sdk
