#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::mission {

/// The layout data of a level, on the level template's root. Every field is authored per
/// level; `truckStartPos` moves to the last checkpoint reached during play. Main thread only.
class LevelInfo : public engine::Component {
 public:
  int levelTime = 0;    // seconds of countdown
  int levelReward = 0;  // coins paid on completion
  std::string objective;
  /// Poses are objects whose transforms are read (their other parts are not used).
  engine::Ref<engine::GameObject> truckStartPos;
  engine::Ref<engine::GameObject> truckEndPos;
  engine::Ref<engine::GameObject> camEndPos;
  /// Authored inactive; driving switches it on.
  engine::Ref<engine::GameObject> parkingPoint;
  /// The intro carrier's path: its children, in order, are the waypoints. May be empty, then
  /// the carrier keeps the path its intro set-up was authored with.
  engine::Ref<engine::GameObject> introPath;

  /// Authoring check: one log line per problem, each starting with the root's name. Returns
  /// the lines as well, so a tool can report them.
  std::vector<std::string> CheckOK() const;
  /// Authoring helper: gives the pose and parking objects their conventional names.
  void SetNames();
};

}  // namespace trailhead::mission
