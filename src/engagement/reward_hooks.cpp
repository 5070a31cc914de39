/*
 * Assigns the claim callback of each reward source; the lambdas capture nothing, so they hold no
 * reference to the objects passed in.
 */
#include "engagement/reward_hooks.h"

#include "progress/data_container.h"

namespace trailhead::engagement {

void ConnectWallet(sdk::DailyRewards& calendar) {
  calendar.onDailyClaim = [](int dayFromOne, int amount) {
    progress::Data_Container::DailyRewardCallBack(dayFromOne - 1, amount);
  };
}

void ConnectWallet(sdk::TimedRewards& timed) {
  timed.onTimedClaim = [](int index) { progress::Data_Container::TimeRewardCallBack(index); };
}

}  // namespace trailhead::engagement
