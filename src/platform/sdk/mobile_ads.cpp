/*
 * Looks up the ad binding in the engine current at the time of the call and builds the one-line
 * log texts for adapter states, responses and errors.
 */
#include "platform/sdk/mobile_ads.h"

namespace trailhead::sdk {

MobileAds* MobileAds::Instance() {
  engine::Engine* engine = engine::Engine::Current();
  return engine != nullptr ? engine->FindSystem<MobileAds>() : nullptr;
}

const char* AdapterStateName(AdapterState state) {
  // Any value other than Ready reads as NotReady.
  return state == AdapterState::Ready ? "Ready" : "NotReady";
}

std::string ResponseInfo::ToString() const {
  return "{ \"Response ID\": \"" + responseId + "\", \"Mediation Adapter Class Name\": \"" +
         mediationAdapterClassName + "\" }";
}

std::string AdError::ToString() const {
  return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

}  // namespace trailhead::sdk
