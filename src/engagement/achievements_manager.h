#pragma once

#include "foundation/singleton.h"
#include "platform/engine/ref.h"
#include "platform/ui/layout_group.h"

namespace trailhead::engagement {

/// Tells the achievements package where to build its list: one per scene; the first that
/// wakes is registered, a later copy removes its own component. `Instance()` finds one in
/// the loaded scenes when none is registered. Main thread only.
class AchievementsManager : public foundation::Singleton<AchievementsManager> {
 public:
  /// Authored: the container the package creates one row per achievement under.
  engine::Ref<ui::LayoutGroup> achievementsGrid;
};

}  // namespace trailhead::engagement
