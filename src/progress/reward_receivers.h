#pragma once

namespace trailhead::progress {

/// What the mission controller offers the wallet: its handler for the skip-level and
/// triple-reward payouts. The controller registers itself with the wallet while it lives.
class MissionRewardReceiver {
 public:
  virtual ~MissionRewardReceiver() = default;
  virtual void RewardUser() = 0;
};

/// What the watch-video store panel offers the wallet: its success handler for a slot.
class RewardedVideoSlotReceiver {
 public:
  virtual ~RewardedVideoSlotReceiver() = default;
  virtual void OnRewardedVideoWatched(int slot) = 0;
};

}  // namespace trailhead::progress
