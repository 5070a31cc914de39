#pragma once

#include "foundation/singleton.h"
#include "platform/sdk/analytics.h"

namespace trailhead::engagement {

/// Starts the analytics SDK on the component's first frame: where the platform reports an
/// iPhone player, after the system's tracking-authorisation request has been answered
/// (whatever the answer); everywhere else at once. Main thread only.
class IDFAConsentStatusController : public foundation::Singleton<IDFAConsentStatusController> {
 public:
  void Start() override;
  /// The listener's side of the request: every one of the four answers starts the SDK.
  void OnTrackingAuthorization(sdk::TrackingAuthorizationStatus status);

 protected:
  /// The SDK bound for the game, or nullptr (logged through the gate by the callers).
  static sdk::AnalyticsSdk* Sdk() { return sdk::Analytics::Current(); }

 private:
  static void InitializeSdk();
};

}  // namespace trailhead::engagement
