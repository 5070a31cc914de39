#pragma once

#include "content/menu_widgets.h"
#include "content/menu_wiring.h"
#include "platform/engine/game_object.h"

namespace trailhead::content {

/// The rate-us popup: five stars, RATE and NOT NOW, and the thank-you window shown after a
/// rating; returns the handler on its panel. Main thread, while the menu scene is being built.
frontend::RateUsPannelHandler& BuildRateUsPanel(engine::GameObject& root,
                                                const widgets::Sprites& sprites,
                                                const SharedWiring& wiring);

}  // namespace trailhead::content
