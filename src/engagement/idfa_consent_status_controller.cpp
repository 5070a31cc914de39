/*
 * Brings up the analytics SDK by one of two routes: directly, or from the answer to a tracking
 * request. Standard exceptions on either route are logged and go no further.
 */
#include "engagement/idfa_consent_status_controller.h"

#include <exception>
#include <string>

#include "foundation/debug_extensions.h"

namespace trailhead::engagement {

using foundation::DebugExtensions;

void IDFAConsentStatusController::Start() {
  sdk::AnalyticsSdk* analytics = Sdk();
  if (analytics == nullptr) {
    DebugExtensions::LogError("IDFAConsentStatusController: no analytics SDK");
    return;
  }
  try {
    if (sdk::ReportedPlatform() == sdk::RuntimePlatform::IPhonePlayer) {
      // The callback captures this, so it must not run once the component is gone; a reference to
      // the component goes with the request.
      analytics->RequestTrackingAuthorization(
          engine::Ref<engine::Object>(this),
          [this](sdk::TrackingAuthorizationStatus status) { OnTrackingAuthorization(status); });
    } else {
      analytics->Initialize();
    }
  } catch (const std::exception& error) {
    DebugExtensions::LogError(std::string("IDFAConsentStatusController: ") + error.what());
  }
}

void IDFAConsentStatusController::OnTrackingAuthorization(sdk::TrackingAuthorizationStatus status) {
  DebugExtensions::Log(std::string("IDFAConsentStatusController: tracking authorisation ") +
                       sdk::ToText(status));
  InitializeSdk();
}

void IDFAConsentStatusController::InitializeSdk() {
  // Looked up again because the answer may come well after the request. The try below is needed
  // for the same reason: the one in Start does not cover a late answer.
  sdk::AnalyticsSdk* analytics = Sdk();
  if (analytics == nullptr) return;
  try {
    analytics->Initialize();
  } catch (const std::exception& error) {
    DebugExtensions::LogError(std::string("IDFAConsentStatusController: ") + error.what());
  }
}

}  // namespace trailhead::engagement
