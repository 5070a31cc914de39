/*
 * Shows on every frame whether one ad controller has an interstitial in progress, and on request
 * zeroes the facade's two ad delays.
 */
#include "ads/testing_script.h"

#include "ads/applovin_ads_controller.h"
#include "ads/show_ads_controller.h"

namespace trailhead::ads {

void TestingScript::Update() {
  if (!a) return;
  const ApplovinAdsController* applovin = ApplovinAdsController::Instance();
  // With no controller yet this is false, so the label reads "False".
  const bool inProgress = applovin != nullptr && applovin->isInterstitialInProgress;
  a->text = std::string("isInterstitialInProgress ") + (inProgress ? "True" : "False");
}

void TestingScript::ResetTimers() {
  ShowAdsController* facade = ShowAdsController::Instance();
  if (facade == nullptr) return;
  facade->interstitialAdDelayTime = 0.0f;
  facade->rewardedAdDelayTime = 0.0f;
}

}  // namespace trailhead::ads
