#pragma once

#include "platform/sdk/daily_rewards.h"

namespace trailhead::engagement {

/// Reports the calendar's claims to the coin wallet: day d (from 1) reaches it as day index
/// d − 1 with the package's amount.
void ConnectWallet(sdk::DailyRewards& calendar);
/// Reports timed claims to the coin wallet with the package's index.
void ConnectWallet(sdk::TimedRewards& timed);

}  // namespace trailhead::engagement
