/*
 * Looks up the feeds and popups of the promotion lists by index and opens the large panel for a
 * chosen list. Views reach their feed through Feed, while ShowCustomNativePanel pushes the list
 * number into the panel and its trigger before activating them.
 */
#include "promo/custom_cross_promotional_reference_container.h"

#include <cstddef>

#include "foundation/debug_extensions.h"
#include "platform/engine/game_object.h"
#include "promo/chartboost_manager.h"
#include "promo/custom_native_advance_ad_auto_loader.h"
#include "promo/json_parsing.h"
#include "promo/show_native_chartboost.h"

namespace trailhead::promo {
namespace {

// Bounds-checked lookup: a negative index, one past the end, or an unset reference gives nullptr,
// so callers need a single test.
template <class T>
T* At(const std::vector<engine::Ref<T>>& array, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= array.size()) return nullptr;
  return array[static_cast<std::size_t>(index)].get();
}

}  // namespace

JsonParsing* CustomCrossPromotionalReferenceContainer::Feed(int index) const {
  return At(jsonParsersArray, index);
}

ChartboostManager* CustomCrossPromotionalReferenceContainer::Popup(int index) const {
  return At(chartboostManagersArray, index);
}

void CustomCrossPromotionalReferenceContainer::ShowCustomNativePanel(
    CustomPrmotionalListNo listNo) {
  CustomNativeAdvanceAdAutoLoader* panel = customNativeAdvanceAdAutoLoader.get();
  if (panel == nullptr) {
    foundation::DebugExtensions::LogError(
        "CustomCrossPromotionalReferenceContainer: no large promo panel in this scene");
    return;
  }
  // Before the panel is enabled, so that its enable step reads the new list.
  panel->customPrmotionalListNo = listNo;
  // The trigger sits inside the panel, which is still hidden: the search includes hidden
  // objects.
  if (!showNativeChartboostScript)
    showNativeChartboostScript.Reset(
        panel->gameObject().GetComponentInChildren<ShowNativeChartboost>(true));
  // The trigger is optional, and the panel opens without one. Like the panel, it gets its list
  // before it is activated. The reference found above is kept, so later openings skip the search.
  if (ShowNativeChartboost* trigger = showNativeChartboostScript.get()) {
    trigger->customPrmotionalListNo = listNo;
    trigger->gameObject().SetActive(true);
  }
  panel->gameObject().SetActive(true);
}

}  // namespace trailhead::promo
