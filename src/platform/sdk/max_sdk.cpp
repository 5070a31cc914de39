/*
 * Finds the ad binding registered with the running engine and turns error codes into text for the
 * logs. Nothing is cached here, so each lookup reflects the engine that is current at that moment.
 */
#include "platform/sdk/max_sdk.h"

namespace trailhead::sdk {

MaxSdk* MaxSdk::Instance() {
  engine::Engine* engine = engine::Engine::Current();
  return engine != nullptr ? engine->FindSystem<MaxSdk>() : nullptr;
}

const char* MaxErrorCodeName(MaxErrorCode code) {
  switch (code) {
    case MaxErrorCode::NoFill:
      return "NoFill";
    case MaxErrorCode::AdLoadFailed:
      return "AdLoadFailed";
    case MaxErrorCode::AdDisplayFailed:
      return "AdDisplayFailed";
    case MaxErrorCode::NetworkError:
      return "NetworkError";
    case MaxErrorCode::NetworkTimeout:
      return "NetworkTimeout";
    case MaxErrorCode::NoNetwork:
      return "NoNetwork";
    case MaxErrorCode::FullscreenAdAlreadyShowing:
      return "FullscreenAdAlreadyShowing";
    case MaxErrorCode::FullscreenAdNotReady:
      return "FullscreenAdNotReady";
    case MaxErrorCode::InvalidAdUnitId:
      return "InvalidAdUnitId";
    // Leaves the switch for the shared return below, which also names a value outside the enum,
    // such as a cast 500.
    case MaxErrorCode::Unspecified:
      break;
  }
  return "Unspecified";
}

}  // namespace trailhead::sdk
