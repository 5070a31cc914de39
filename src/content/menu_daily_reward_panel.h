#pragma once

#include "content/menu_widgets.h"
#include "platform/engine/game_object.h"

namespace trailhead::content {

/// The daily reward calendar: seven day tiles in a row (coin days with a turning shine), the
/// come-back line, the passing claim confirmation, CLAIM and CLOSE, driven by its
/// `DailyRewardScreen`. Built shown, so that its components wake at once; the caller
/// hides it. Main thread, while the
/// menu scene is being built.
engine::GameObject& BuildDailyRewardPanel(engine::GameObject& canvasRoot,
                                          const widgets::Sprites& sprites);

}  // namespace trailhead::content
