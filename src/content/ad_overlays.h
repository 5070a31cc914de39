#pragma once

#include <memory>

#include "platform/engine/resources.h"

namespace trailhead::content {

/// The ad facade's three overlays, as authored templates. Each builds one canvas root, above
/// the scenes' own canvases; the facade instantiates it on first show and keeps it across
/// scene loads. Main thread.
///
/// The black bar behind the banners: an opaque strip across the top, as tall as a banner.
/// It takes no touches, so that whatever the banners leave uncovered still works, and while it
/// is shown it keeps its height out of the screen's safe area, so that it covers nothing.
std::shared_ptr<const engine::Template> BlackBarCanvasTemplate();
/// The black screen around an app-open ad as it starts and ends; it takes every touch.
std::shared_ptr<const engine::Template> BlackAppOpenCanvasTemplate();
/// The notice that no video can be shown right now, over a dimmed screen that takes the
/// touches while it is up (the facade hides it after 2 s).
std::shared_ptr<const engine::Template> AdNotAvailableCanvasTemplate();

}  // namespace trailhead::content
