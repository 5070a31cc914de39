#pragma once

#include <string>

#include "engagement/idfa_consent_status_controller.h"
#include "platform/engine/ref.h"

namespace trailhead::engagement {

/// The game's analytics wrapper: builds the event texts and hands them to the SDK, which its
/// base starts. Numbers are written as plain decimal integers. Main thread only.
class GameAnalyticsController : public IDFAConsentStatusController {
 public:
  inline static engine::Ref<GameAnalyticsController> instance;

  /// The cached wrapper; when none (or destroyed), the first one in the loaded scenes,
  /// cached. May be nullptr.
  static GameAnalyticsController* Instance();

  /// modeName + "LevelNo" + levelNo, one part.
  void LevelStartEvent(const std::string& modeName, int levelNo);
  void LevelCompleteEvent(const std::string& modeName, int levelNo);
  void LevelFailEvent(const std::string& modeName, int levelNo);
  /// "ModeNo" + modeNo; "EnvironmentNo" + environmentNo; "LevelNo" + levelNo.
  void LevelStartEvent(int modeNo, int environmentNo, int levelNo);
  void LevelCompleteEvent(int modeNo, int environmentNo, int levelNo);
  void LevelFailEvent(int modeNo, int environmentNo, int levelNo);
  /// Design event "playerpurchaselevel:" + count + ":coins:" + coins, value playerNo. An SDK
  /// failure is logged through the gate and raised again.
  void UnlockOneWeaponOrVehicleOrPlayer(int completedLevelCount, int currentCoins, int playerNo);
  /// Design event "world1:kill:robot:laser", value 0.
  void ShowCustomEvent();

 private:
  static void Progression(sdk::ProgressionStatus status, const std::string& modeName, int levelNo);
  static void Progression(sdk::ProgressionStatus status, int modeNo, int environmentNo,
                          int levelNo);
};

}  // namespace trailhead::engagement
