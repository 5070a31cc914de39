/*
 * Looks the flags source up afresh on every call and keeps no pointer, so an unloaded scene leaves
 * nothing stale behind.
 */
#include "ads/server_flags_readiness.h"

#include "platform/engine/engine.h"

namespace trailhead::ads {

bool ServerFlagsReadiness::IsDataDownloadedFromServer() {
  const engine::Engine* engine = engine::Engine::Current();
  const ServerFlagsReadiness* source =
      engine != nullptr ? engine->FindObjectOfType<ServerFlagsReadiness>() : nullptr;
  return source != nullptr && source->DataDownloadedFromServer();
}

}  // namespace trailhead::ads
