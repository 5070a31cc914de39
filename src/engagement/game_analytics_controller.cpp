/*
 * Turns level and purchase moments into text events for the analytics SDK. The public level
 * methods only pick a status and pass it to one of two Progression overloads, which build the text
 * and send it. The SDK is looked up again for each event, and with none bound the event is
 * dropped. Exceptions from sending reach the caller, whichever method was used.
 */
#include "engagement/game_analytics_controller.h"

#include <exception>

#include "foundation/debug_extensions.h"
#include "platform/engine/engine.h"

namespace trailhead::engagement {

using sdk::ProgressionStatus;

GameAnalyticsController* GameAnalyticsController::Instance() {
  // A reference to a destroyed wrapper tests false as well, so the search runs again once the
  // cached one is gone. A failed search is not remembered; the next call looks again.
  if (!instance) {
    engine::Engine* engine = engine::Engine::Current();
    instance.Reset(engine != nullptr ? engine->FindObjectOfType<GameAnalyticsController>()
                                     : nullptr);
  }
  return instance.get();
}

void GameAnalyticsController::Progression(ProgressionStatus status, const std::string& modeName,
                                          int levelNo) {
  // Mode "Desert" and level 4 give the single part "DesertLevelNo4".
  if (sdk::AnalyticsSdk* analytics = Sdk())
    analytics->NewProgressionEvent(status, modeName + "LevelNo" + std::to_string(levelNo));
}

void GameAnalyticsController::Progression(ProgressionStatus status, int modeNo, int environmentNo,
                                          int levelNo) {
  // Mode 1, environment 2 and level 7 go out as three parts: "ModeNo1", "EnvironmentNo2",
  // "LevelNo7".
  if (sdk::AnalyticsSdk* analytics = Sdk())
    analytics->NewProgressionEvent(status, "ModeNo" + std::to_string(modeNo),
                                   "EnvironmentNo" + std::to_string(environmentNo),
                                   "LevelNo" + std::to_string(levelNo));
}

void GameAnalyticsController::LevelStartEvent(const std::string& modeName, int levelNo) {
  Progression(ProgressionStatus::Start, modeName, levelNo);
}
void GameAnalyticsController::LevelCompleteEvent(const std::string& modeName, int levelNo) {
  Progression(ProgressionStatus::Complete, modeName, levelNo);
}
void GameAnalyticsController::LevelFailEvent(const std::string& modeName, int levelNo) {
  Progression(ProgressionStatus::Fail, modeName, levelNo);
}
void GameAnalyticsController::LevelStartEvent(int modeNo, int environmentNo, int levelNo) {
  Progression(ProgressionStatus::Start, modeNo, environmentNo, levelNo);
}
void GameAnalyticsController::LevelCompleteEvent(int modeNo, int environmentNo, int levelNo) {
  Progression(ProgressionStatus::Complete, modeNo, environmentNo, levelNo);
}
void GameAnalyticsController::LevelFailEvent(int modeNo, int environmentNo, int levelNo) {
  Progression(ProgressionStatus::Fail, modeNo, environmentNo, levelNo);
}

void GameAnalyticsController::UnlockOneWeaponOrVehicleOrPlayer(int completedLevelCount,
                                                               int currentCoins, int playerNo) {
  try {
    // With 5 completed levels, 1200 coins and player 2 this sends
    // "playerpurchaselevel:5:coins:1200" with value 2.
    if (sdk::AnalyticsSdk* analytics = Sdk())
      analytics->NewDesignEvent("playerpurchaselevel:" + std::to_string(completedLevelCount) +
                                    ":coins:" + std::to_string(currentCoins),
                                static_cast<float>(playerNo));
  } catch (const std::exception& error) {
    foundation::DebugExtensions::LogError(error.what());
    // Rethrows the original exception, so a caller must be ready to catch it although it is
    // already logged.
    throw;
  }
}

void GameAnalyticsController::ShowCustomEvent() {
  if (sdk::AnalyticsSdk* analytics = Sdk())
    analytics->NewDesignEvent("world1:kill:robot:laser", 0.0f);
}

}  // namespace trailhead::engagement
