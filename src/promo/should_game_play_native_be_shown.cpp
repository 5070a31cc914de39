/*
 * Shows or hides the gameplay panel from the ad facade's flag, read once per enable, so a flag
 * that changes while the component stays enabled takes effect at the next enable.
 */
#include "promo/should_game_play_native_be_shown.h"

#include "ads/show_ads_controller.h"

namespace trailhead::promo {

void ShouldGamePlayNativeBeShown::OnEnable() {
  const ads::ShowAdsController* facade = ads::ShowAdsController::Instance();
  // No facade counts as not allowed.
  const bool shown = facade != nullptr && facade->showCustomNativeAdsFlag;
  if (engine::GameObject* panel = customGamePlayNativePanel.get()) panel->SetActive(shown);
}

void ShouldGamePlayNativeBeShown::HideIcons() {
  if (engine::GameObject* panel = customGamePlayNativePanel.get()) panel->SetActive(false);
}

}  // namespace trailhead::promo
