#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::world {

/// An authoring helper that lists the level's knock-over props. Main thread only.
class NewBehaviourScript : public engine::Component {
 public:
  static constexpr const char* DestructiblePropTag = "destructibleProp";

  /// The props found by the last `DoThis`.
  std::vector<engine::Ref<engine::GameObject>> objs;

  /// Replaces `objs` with every active object tagged "destructibleProp".
  void DoThis();
};

}  // namespace trailhead::world
