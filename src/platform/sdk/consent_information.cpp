/*
 * Looks up the consent system registered on the current engine, giving nullptr while no engine is
 * current, and turns a status into text, with "Unknown" for a value outside the enum.
 */
#include "platform/sdk/consent_information.h"

namespace trailhead::sdk {

ConsentInformation* ConsentInformation::Instance() {
  engine::Engine* engine = engine::Engine::Current();
  return engine != nullptr ? engine->FindSystem<ConsentInformation>() : nullptr;
}

const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::Obtained:
      return "Obtained";
    case ConsentStatus::Unknown:
      break;
  }
  return "Unknown";
}

}  // namespace trailhead::sdk
