/*
 * Drives the small widget: enabling it selects a list, copies the feed's data and, if the ads
 * controller's flag permits, shows the icon and starts the inherited rotation.
 */
#include "promo/custom_native_ad_auto_loader.h"

#include "ads/show_ads_controller.h"
#include "promo/custom_cross_promotional_reference_container.h"
#include "promo/promo_network.h"

namespace trailhead::promo {
namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* target = object.get()) target->SetActive(shown);
}

}  // namespace

void CustomNativeAdAutoLoader::OnEnable() {
  // PickList comes first because RecheckForData finds its feed through the chosen index; the copy
  // precedes showIcons because the first step tests the copied pictures.
  PickList();
  RecheckForData();
  const ads::ShowAdsController* facade = ads::ShowAdsController::Instance();
  if (facade != nullptr && facade->showCustomNativeAdsFlag) showIcons();
}

void CustomNativeAdAutoLoader::showIcons() {
  // Returning here also leaves the rotation unstarted.
  if (!Reachable()) return;
  Show(IconObject, true);
  Show(crossButton, true);
  Show(label, true);
  ChangeGame1();
}

// Pending steps are not cancelled here; OnDisable does that before calling this.
void CustomNativeAdAutoLoader::HideIcons() {
  Show(IconObject, false);
  Show(crossButton, false);
  Show(label, false);
}

void CustomNativeAdAutoLoader::CustomNativeIconClicked() {
  if (CustomCrossPromotionalReferenceContainer* container =
          CustomCrossPromotionalReferenceContainer::Instance())
    container->ShowCustomNativePanel(customPrmotionalListNo);
}

}  // namespace trailhead::promo
