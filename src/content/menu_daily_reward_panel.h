#pragma once

#include <filesystem>

#include "content/menu_widgets.h"
#include "platform/engine/game_object.h"

namespace trailhead::content {

/// The daily reward calendar: seven day tiles in a row (coin days with a coin, jeep days with
/// a side view and the name of the jeep they give, read from `contentDir`), the
/// come-back line, the passing claim confirmation, CLAIM and CLOSE, driven by its
/// `DailyRewardScreen`. Built shown, so that its components wake at once; the caller
/// hides it. Main thread, while the
/// menu scene is being built.
engine::GameObject& BuildDailyRewardPanel(engine::GameObject& canvasRoot,
                                          const widgets::Sprites& sprites,
                                          const std::filesystem::path& contentDir = {});

}  // namespace trailhead::content
