#include "ads/ad_caller.h"

#include "ads/show_ads_controller.h"
#include "foundation/debug_extensions.h"

namespace trailhead::ads {
namespace {

ShowAdsController* Facade() {
  ShowAdsController* facade = ShowAdsController::Instance();
  // The facade lives in the first scene; a screen built without it (a development scene, a
  // test) simply asks nobody.
  if (facade == nullptr) foundation::DebugExtensions::LogWarning("AdCaller: no ad facade");
  return facade;
}

}  // namespace

void AdCaller::OnEnable() {
  if (doShowStaticAdOnEnable) ShowStaticAd(false);
  if (doShowRewardedAdOnEnable) ShowRewardedAd();
}

void AdCaller::ShowStaticAd(bool doConsiderAsRewardedAd) {
  if (doConsiderAsRewardedAd) progress::Data_Container::currentRewardedAdId = currentRewardedAdId;
  if (ShowAdsController* facade = Facade())
    facade->ShowInterstitialAd(doForceToPlayAdmobAd, doConsiderAsRewardedAd);
}

void AdCaller::ShowRewardedAd() {
  progress::Data_Container::currentRewardedAdId = currentRewardedAdId;
  if (ShowAdsController* facade = Facade()) facade->ShowRewardedAd(doForceToPlayAdmobAd);
}

}  // namespace trailhead::ads
