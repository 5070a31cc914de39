/*
 * Counts watched rewarded videos per slot in the stored preferences and pays coins when a slot's
 * target is met. A click passes the slot number on as the reward purpose and asks for a video; the
 * finished video comes back through WatchVideoSuccess, which counts, pays and rewrites the label.
 * Targets and rewards are separate arrays under one slot index, so they must be kept the same
 * length.
 */
#include "frontend/watch_video_store.h"

#include <climits>
#include <string>

#include "frontend/rewarded_ads.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/store/player_prefs.h"
#include "progress/data_container.h"

namespace trailhead::frontend {
namespace {

// A slot that an array does not reach is an authoring fault: it is logged and skipped, so
// the store still works for the slots it has.
template <class T>
const T* At(const std::vector<T>& items, int index, const char* field) {
  // The sign is tested first, because a negative index cast to size_t would turn into a huge
  // number.
  if (index >= 0 && static_cast<std::size_t>(index) < items.size()) return &items[index];
  engine::Log::Error(std::string("WatchVideoStore: ") + field + " has no slot " +
                     std::to_string(index));
  return nullptr;
}

void SetLabel(const engine::Ref<ui::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

void WatchVideoStore::Awake() {
  SingletonAwake();
  // Another store may already hold the singleton; just the holder registers with the wallet.
  if (instance.get() != this) return;
  if (progress::Data_Container* wallet = progress::Data_Container::Instance())
    wallet->watchVideoStore = this;
}

void WatchVideoStore::Start() {
  for (std::size_t i = 0; i < watchedVideosCountText.size(); ++i)
    SetLabel(watchedVideosCountText[i], std::to_string(GetWatchedVideo(static_cast<int>(i))));
  for (std::size_t i = 0; i < TotalWatchVideoText.size(); ++i) {
    // A label without a matching target keeps its authored text, and the loop goes on to the next
    // one.
    if (const int* needed = At(numberOfvideo, static_cast<int>(i), "numberOfvideo"))
      SetLabel(TotalWatchVideoText[i], std::to_string(*needed));
  }
  for (std::size_t i = 0; i < rewardTextWatchVideo.size(); ++i) {
    if (const int* reward = At(watchVideoReward, static_cast<int>(i), "watchVideoReward"))
      SetLabel(rewardTextWatchVideo[i], std::to_string(*reward) + " Coins");
  }
}

void WatchVideoStore::OpenWatchVideoStore() {
  if (storeInnerPanel) storeInnerPanel->SetActive(true);
}

void WatchVideoStore::BackButtonClick() {
  if (storeInnerPanel) storeInnerPanel->SetActive(false);
}

void WatchVideoStore::WatchVideoBtnClicked(int value) {
  if (!IsInternetAvailable()) {
    if (erroPanel) erroPanel->SetActive(true);
    return;
  }
  // Set before the request, so that the purpose is in place whenever the video reports back.
  progress::Data_Container::currentRewardedAdId = value;
  RewardedAds::Show(true);
}

void WatchVideoStore::WatchVideoSuccess(int videoNo) {
  const int* needed = At(numberOfvideo, videoNo, "numberOfvideo");
  const int* reward = At(watchVideoReward, videoNo, "watchVideoReward");
  // Both lookups are made before this test, so a slot missing from both arrays is logged for both.
  if (needed == nullptr || reward == nullptr) return;
  const int count = GetWatchedVideo(videoNo);
  // A stored count at the top of the range (edited by hand) must not wrap round.
  SetWatchedVideo(videoNo, count < INT_MAX ? count + 1 : count);
  // With a target of 3 and a stored count of 2, this video makes 3: the coins are paid, the count
  // returns to 0 and the label shows 0.
  if (GetWatchedVideo(videoNo) >= *needed) {
    if (progress::Data_Container* wallet = progress::Data_Container::Instance()) {
      wallet->AddCoins(*reward);
    } else {
      engine::Log::Error("WatchVideoStore: no wallet in the scene; slot " +
                         std::to_string(videoNo) + " was not paid");
    }
    SetWatchedVideo(videoNo, 0);
  }
  // A negative slot was turned away by the lookups above, so only the upper end needs a test.
  if (videoNo < static_cast<int>(watchedVideosCountText.size()))
    SetLabel(watchedVideosCountText[static_cast<std::size_t>(videoNo)],
             std::to_string(GetWatchedVideo(videoNo)));
}

int WatchVideoStore::GetWatchedVideo(int i) {
  return store::PlayerPrefs::GetInt(WatchedVideoKeyPrefix + std::to_string(i), 0);
}

void WatchVideoStore::SetWatchedVideo(int videoNo, int value) {
  store::PlayerPrefs::SetInt(WatchedVideoKeyPrefix + std::to_string(videoNo), value);
}

bool WatchVideoStore::IsInternetAvailable() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace trailhead::frontend
