#pragma once

#include "ads/set_user_access_value_for_ad_networkds.h"
#include "content/menu_widgets.h"
#include "platform/engine/game_object.h"

namespace trailhead::content {

/// The first run's consent question on a canvas of its own, above the first scene's loading
/// screen and the ad facade's overlays: what is asked, and the two answers, wired to
/// `consent`. Built inactive; the consent step shows it. Main thread, while the first scene
/// is being built.
engine::GameObject& BuildConsentPanel(const widgets::Sprites& sprites,
                                      ads::SetUserAccessValueForAdNetworkds& consent);

}  // namespace trailhead::content
