/*
 * Toggles the store panel and requests the coin pack's rewarded video.
 */
#include "frontend/store.h"

#include "frontend/rewarded_ads.h"
#include "progress/data_container.h"

namespace trailhead::frontend {

void Store::OpenStore() {
  if (storePanel) storePanel->SetActive(true);
}

void Store::CloseStore() {
  if (storePanel) storePanel->SetActive(false);
}

void Store::RewardCoinPack1() {
  // Set before the request, so the purpose is in place before any video can start.
  progress::Data_Container::currentRewardedAdId = progress::Data_Container::CoinPackPurpose;
  RewardedAds::Show(true);
}

}  // namespace trailhead::frontend
