#pragma once

#include <string>
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace trailhead::frontend {

/// Shows `badge` (a padlock) while `button` cannot be pressed: on a level tile, exactly while
/// its level is locked, whoever styles the tile. Main thread only.
class LockBadge final : public engine::Component {
 public:
  engine::Ref<ui::Button> button;
  engine::Ref<engine::GameObject> badge;
  /// While locked, `caption` reads `lockedCaption` instead, when that is not empty: how the
  /// tile opens, where completing the one before does not open it.
  engine::Ref<ui::Text> caption;
  std::string lockedCaption;

  /// Engine hook, each frame after the updates, once the tiles have been styled.
  void LateUpdate() override;
};

}  // namespace trailhead::frontend
