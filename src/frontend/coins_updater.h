#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"
#include "progress/data_container.h"

namespace trailhead::frontend {

/// Keeps a label showing the wallet's coins, with optional text around the number, while it
/// is enabled; a disabled label keeps its text until it is enabled again. Main thread only.
class CoinsUpdater : public engine::Component {
 public:
  engine::Ref<ui::Text> coinsText;
  std::string rightExtensionText;
  std::string leftExtensionText;

  /// Rewrites the label; does nothing without a label or a wallet.
  void UpdateCoins();

  void OnEnable() override;
  void OnDisable() override;

 private:
  /// The wallet listened to, and the listener's id (0 while not listening).
  engine::Ref<progress::Data_Container> wallet_;
  int listener_ = 0;
};

}  // namespace trailhead::frontend
