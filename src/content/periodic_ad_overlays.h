#pragma once

#include <memory>

#include "platform/engine/resources.h"

namespace trailhead::content {

/// The two overlays of the in-game interstitials, as authored templates; the gameplay scene's
/// periodic ad component instantiates each on first use. Main thread.
///
/// The warning before the ad: a card in the middle of the view whose label counts down. The
/// view stays visible and the driving controls keep working under it, so the player can
/// bring the jeep to a halt before the ad.
std::shared_ptr<const engine::Template> BlackAdsCounterCanvasTemplate();
/// The black screen around the ad itself; it takes every touch.
std::shared_ptr<const engine::Template> BlackAdsCanvasTemplate();

}  // namespace trailhead::content
