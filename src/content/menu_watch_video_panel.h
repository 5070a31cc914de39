#pragma once

#include "content/menu_widgets.h"
#include "frontend/watch_video_store.h"
#include "platform/engine/game_object.h"

namespace trailhead::content {

/// The watch-video store over the menu: its controller on an always-active holder, the store
/// card (slot 0: the videos watched, the videos needed, the reward and its WATCH VIDEO
/// button) and the no-internet notice, both built inactive. Main thread, while the menu scene
/// is being built.
frontend::WatchVideoStore& BuildWatchVideoStore(engine::GameObject& root,
                                                const widgets::Sprites& sprites);

/// The menu's way into the watch-video store: a button under the coin display at the top
/// right of `panel`.
void WatchVideoStoreOpener(engine::GameObject& panel, const widgets::Sprites& sprites);

}  // namespace trailhead::content
