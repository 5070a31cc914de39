#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::frontend {

/// Opens and closes the coin store overlay, and offers its coin pack: one rewarded video,
/// paid 1000 coins by the wallet each time it is watched to the end. Silent: its buttons play
/// no sound. Main thread only.
class Store : public engine::Component {
 public:
  engine::Ref<engine::GameObject> storePanel;

  void OpenStore();
  void CloseStore();
  /// Sets the reward purpose to the coin pack and asks for a rewarded video, AdMob first;
  /// when none can be shown the facade says so and nothing is paid.
  void RewardCoinPack1();
};

}  // namespace trailhead::frontend
