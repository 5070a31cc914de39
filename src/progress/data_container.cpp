/*
 * Keeps the coin balance in the store and turns finished ads and claimed calendar days into
 * payouts. Coin payouts go through AddCoins, which reads, saturates and writes through the setter,
 * so listeners hear of each one. Other rewards are passed on to the database or to a registered
 * receiver.
 */
#include "progress/data_container.h"

#include <limits>
#include <string>

#include "foundation/debug_extensions.h"
#include "platform/engine/log.h"
#include "platform/store/player_prefs.h"
#include "progress/database_manager.h"

namespace trailhead::progress {
using foundation::DebugExtensions;

// A negative balance can only come from a damaged or edited store; it is kept aside.
int Data_Container::Coins() const { return store::PlayerPrefs::GetIntAtLeast("Coins", 0); }

void Data_Container::Coins(int value) {
  // The store is written first, so a listener that calls Coins() sees the new balance.
  store::PlayerPrefs::SetInt("Coins", value);
  onCoinsUpdate.Invoke();
}

int Data_Container::SaturatingAdd(int balance, int delta) {
  // Signed overflow is undefined; a balance near the limit stays at the limit instead.
  const std::int64_t sum = static_cast<std::int64_t>(balance) + delta;
  // Widening one operand makes the whole sum 64-bit: 2147483000 + 1000 gives 2147484000, which is
  // returned as 2147483647.
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

void Data_Container::AddCoins(int delta) { Coins(SaturatingAdd(Coins(), delta)); }

void Data_Container::RewardedAdWatched() {
  switch (currentRewardedAdId) {
    case 0: {
      engine::Component* panel = watchVideoStore.get();
      // A dynamic_cast of null gives null, so the receiver test below also guards the call on
      // panel.
      auto* receiver = dynamic_cast<RewardedVideoSlotReceiver*>(panel);
      if (receiver != nullptr && panel->isActiveAndEnabled()) receiver->OnRewardedVideoWatched(0);
      break;
    }
    // Both purposes make the same call; the receiver is not told which one was paid.
    case SkipLevelPurpose:
    case TripleRewardPurpose: {
      auto* receiver = dynamic_cast<MissionRewardReceiver*>(missionRewardReceiver.get());
      if (receiver != nullptr) receiver->RewardUser();
      break;
    }
    case CoinPackPurpose:
    case GenericCallSitePurpose:
      AddCoins(AdCoinReward);
      break;
    default:
      break;
  }
}

void Data_Container::DailyRewardCallBack(int day, int /*reward*/) {
  DebugExtensions::LogError("Dialy reward call back day : " + std::to_string(day));
  Data_Container* wallet = Instance();
  DatabaseManager* database = DatabaseManager::instance.get();
  // Both are required whatever the day, so a coin day also goes unpaid when just the database is
  // absent.
  if (wallet == nullptr || database == nullptr) {
    engine::Log::Error("Daily reward: no wallet or database in the scene; day " +
                       std::to_string(day) + " was not paid");
    return;
  }
  switch (day) {
    case 0:
      wallet->AddCoins(5000);
      break;
    case 1:
      wallet->AddCoins(10000);
      break;
    case 2:
      // Days 2 and 5 unlock vehicles 1 and 2 instead of paying coins.
      database->SetVehicleUnlocked(1);
      break;
    case 3:
      wallet->AddCoins(20000);
      break;
    case 4:
      wallet->AddCoins(25000);
      break;
    case 5:
      database->SetVehicleUnlocked(2);
      break;
    case 6:
      wallet->AddCoins(30000);
      break;
    default:
      break;
  }
}

void Data_Container::TimeRewardCallBack(int index) {
  DebugExtensions::LogError("Claimed Time Reward With Index : " + std::to_string(index));
}

void Data_Container::OnAchievementCallBack(const char* /*achievementId*/) {}

void Data_Container::RegisterMissionRewardReceiver(engine::Component* receiver) {
  missionRewardReceiver.Reset(receiver);
}

void Data_Container::UnregisterMissionRewardReceiver(const engine::Component* receiver) {
  // Only the current holder is cleared: if a new controller registers before the old one leaves,
  // the old one's late call changes nothing.
  if (missionRewardReceiver.get() == receiver) missionRewardReceiver.Reset();
}

}  // namespace trailhead::progress
