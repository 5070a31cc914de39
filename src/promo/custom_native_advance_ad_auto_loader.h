#pragma once

#include <vector>

#include "platform/engine/ref.h"
#include "platform/ui/text.h"
#include "promo/custom_native_ad_view.h"

namespace trailhead::promo {

/// The large promo panel: every icon of one list with the games' names and descriptions,
/// each game with its own store button. Opened from a widget through the container; while
/// open it polls every second until the first four pictures are in. Names and descriptions
/// are shown as plain text, never as markup. Main thread only.
class CustomNativeAdvanceAdAutoLoader : public CustomNativeAdView {
 public:
  CustomNativeAdvanceAdAutoLoader() : CustomNativeAdView("CustomNativeAdvanceAdAutoLoader") {}

  /// Authored: the name and description fields, slot by slot.
  std::vector<engine::Ref<ui::Text>> GameNamesArray;
  std::vector<engine::Ref<ui::Text>> GameDescriptionArray;

  void showIcons() override;
  void HideIcons() override;
  void RecheckForData() override;

 protected:
  void OnEnable() override;
};

}  // namespace trailhead::promo
