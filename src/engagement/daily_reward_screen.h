#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/sdk/daily_rewards.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace trailhead::engagement {

/// What a day of the calendar gives, as the wallet pays it.
struct DailyPrize {
  int amount = 0;       // coins; 0 for a jeep
  std::string caption;  // what the tile shows
  int vehicle = -1;     // the vehicle index a jeep day unlocks
};

/// The seven prizes in calendar order.
std::vector<DailyPrize> DailyPrizes();

/// One tile of the calendar.
struct DailyTile {
  engine::Ref<ui::Image> background;
  engine::Ref<ui::Text> prize;
  engine::Ref<ui::Text> state;
  /// Shown instead of the prize's caption when set (a jeep day names its jeep).
  std::string caption;
};

/// The daily reward panel over the calendar package: shows each day's prize and whether it
/// is claimed, open today or still locked; the claim reaches the wallet before the panel
/// shows its confirmation. Main thread only.
class DailyRewardScreen : public engine::Component {
 public:
  DailyRewardScreen();

  /// Authored: one per day, in order.
  std::vector<DailyTile> tiles;
  engine::Ref<ui::Button> claimButton;
  /// Shown once today's prize has been taken.
  engine::Ref<ui::Text> comeBackText;
  /// The confirmation of the claim just made.
  engine::Ref<ui::Text> confirmationText;

  sdk::DailyRewards& calendar() { return calendar_; }
  /// Claims today's prize if it is open.
  void Claim();
  void Close();
  /// Rewrites the tiles and the claim controls from the calendar.
  void Refresh();

  void OnEnable() override;

 private:
  void Confirm(int dayFromOne);

  sdk::DailyRewards calendar_;
  std::vector<DailyPrize> prizes_;
};

}  // namespace trailhead::engagement
