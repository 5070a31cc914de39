#pragma once

#include <cstdint>

#include "foundation/singleton.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "progress/reward_receivers.h"

namespace trailhead::progress {

/// The coin wallet: owns the balance under "Coins", raises `onCoinsUpdate` after every write,
/// and pays rewarded ads, the daily calendar and timed rewards. Main thread only.
class Data_Container : public foundation::Singleton<Data_Container> {
 public:
  /// Raised after every write of the balance, even when it did not change.
  engine::Event<> onCoinsUpdate;

  /// Purpose of the rewarded ad being shown; callers set it just before they ask for one.
  inline static int currentRewardedAdId = 0;

  /// Authored, may be empty: the watch-video store panel (a component that is also a
  /// RewardedVideoSlotReceiver), paid for purpose 0.
  engine::Ref<engine::Component> watchVideoStore;

  int Coins() const;
  /// Stores the balance and raises onCoinsUpdate.
  void Coins(int value);
  /// Adds (or, negative, subtracts) through the setter, saturating at the 32-bit limits.
  void AddCoins(int delta);
  static int SaturatingAdd(int balance, int delta);

  /// Pays the pending rewarded ad by `currentRewardedAdId`.
  void RewardedAdWatched();
  /// One claimed day of the daily calendar (`day` counts from 0; `reward` is not used).
  static void DailyRewardCallBack(int day, int reward);
  /// A claimed timed reward: logged, pays nothing.
  static void TimeRewardCallBack(int index);
  /// A first claim of an achievement: pays nothing.
  static void OnAchievementCallBack(const char* achievementId);

  /// The mission controller registers here while it lives (purposes 1 and 2).
  static void RegisterMissionRewardReceiver(engine::Component* receiver);
  static void UnregisterMissionRewardReceiver(const engine::Component* receiver);

  static constexpr int SkipLevelPurpose = 1;
  static constexpr int TripleRewardPurpose = 2;
  static constexpr int CoinPackPurpose = 999;
  static constexpr int GenericCallSitePurpose = 9999;
  static constexpr int AdCoinReward = 1000;

 private:
  inline static engine::Ref<engine::Component> missionRewardReceiver;
};

}  // namespace trailhead::progress
