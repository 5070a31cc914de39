#pragma once

#include <vector>

#include "foundation/singleton.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"
#include "progress/reward_receivers.h"

namespace trailhead::frontend {

/// The watch-video store: per slot, the player watches a set number of rewarded videos and is
/// paid that slot's coins when the count is reached. Each slot's count is stored under
/// "GetWatchVideo" + slot. The wallet pays the store back for slot 0 only, while this component
/// is active and enabled, so authored stores offer slot 0 alone. The arrays are indexed by
/// slot. Main thread only.
class WatchVideoStore : public foundation::Singleton<WatchVideoStore>,
                        public progress::RewardedVideoSlotReceiver {
 public:
  std::vector<int> numberOfvideo;
  std::vector<int> watchVideoReward;
  std::vector<engine::Ref<ui::Text>> watchedVideosCountText;
  std::vector<engine::Ref<ui::Text>> TotalWatchVideoText;
  std::vector<engine::Ref<ui::Text>> rewardTextWatchVideo;
  engine::Ref<engine::GameObject> storeInnerPanel;
  engine::Ref<engine::GameObject> erroPanel;

  void OpenWatchVideoStore();
  void BackButtonClick();
  /// With a network: sets the reward purpose to `value` and asks for a rewarded video, AdMob
  /// first. Without one: shows `erroPanel`, asks for nothing and leaves the purpose alone.
  void WatchVideoBtnClicked(int value);
  /// One watched video for the slot: counts it, and pays and starts over once the slot's count
  /// is reached (or already passed).
  void WatchVideoSuccess(int videoNo);
  void OnRewardedVideoWatched(int slot) override { WatchVideoSuccess(slot); }

  static int GetWatchedVideo(int i);
  static void SetWatchedVideo(int videoNo, int value);
  /// True unless the platform reports the network as unreachable; makes no request.
  static bool IsInternetAvailable();

  static constexpr const char* WatchedVideoKeyPrefix = "GetWatchVideo";

 protected:
  /// Main thread, on waking: offers itself to the wallet for slot 0's payouts.
  void Awake() override;
  /// Main thread, first frame: fills the slot labels.
  void Start() override;
};

}  // namespace trailhead::frontend
