/*
 * Fills the label when enabled, and leaves its text alone if the manager or level info is missing.
 */
#include "world/completion_time.h"

#include <algorithm>

#include "mission/game_manager.h"
#include "mission/level_info.h"
#include "mission/mission_rules.h"

namespace trailhead::world {

void CompletionTime::OnEnable() {
  const mission::GameManager* manager = mission::GameManager::instance.get();
  if (!label || manager == nullptr || !manager->levelInfo) return;
  // Never below zero: 70 left of 60 gives 0, not -10.
  const int taken = std::max(0, manager->levelInfo->levelTime - manager->timeLeft);
  label->text = mission::MissionRules::FormatTimer(taken);
}

}  // namespace trailhead::world
