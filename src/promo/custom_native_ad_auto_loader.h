#pragma once

#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "promo/custom_native_ad_view.h"

namespace trailhead::promo {

/// The small promo widget: one icon at a time, rotating through the list's games every 4
/// seconds (skipping empty slots in 0.2 s), with a close button and a caption. It shows only
/// while the remote flag allows the cross-promotion and the network is reachable; tapping the
/// icon opens the large panel. Main thread only.
class CustomNativeAdAutoLoader : public CustomNativeAdView {
 public:
  CustomNativeAdAutoLoader() : CustomNativeAdView("CustomNativeAdAutoLoader") {}

  /// Authored: shown and hidden with the icon.
  engine::Ref<engine::GameObject> crossButton;
  engine::Ref<engine::GameObject> label;

  void showIcons() override;
  void HideIcons() override;
  /// Opens the large panel for this widget's list.
  void CustomNativeIconClicked();

 protected:
  void OnEnable() override;
};

}  // namespace trailhead::promo
