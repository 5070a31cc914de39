/*
 * Turns the authored list number into an index and asks the container for that list's popup on
 * each enable; a missing container or popup is logged and nothing opens.
 */
#include "promo/show_native_chartboost.h"

#include <string>

#include "foundation/debug_extensions.h"
#include "promo/chartboost_manager.h"
#include "promo/custom_cross_promotional_reference_container.h"

namespace trailhead::promo {

void ShowNativeChartboost::OnEnable() {
  const int index = ListIndex(customPrmotionalListNo);
  // A negative index keeps the previous choice, which is 0 at first.
  if (index >= 0) listNoToGo = index;
  CustomCrossPromotionalReferenceContainer* container =
      CustomCrossPromotionalReferenceContainer::Instance();
  ChartboostManager* popup = container != nullptr ? container->Popup(listNoToGo) : nullptr;
  if (popup == nullptr) {
    // The index counts from 0 and the log from 1.
    foundation::DebugExtensions::LogError("ShowNativeChartboost: no image popup for list " +
                                          std::to_string(listNoToGo + 1));
    return;
  }
  popup->showchartBoost();
}

}  // namespace trailhead::promo
