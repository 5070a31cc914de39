/*
 * Waking adds a click listener to the button; the store is looked up at each click, so it may
 * appear or go away after the button has woken.
 */
#include "ads/watch_video_store_button_click.h"

#include "foundation/debug_extensions.h"
#include "frontend/watch_video_store.h"

namespace trailhead::ads {

void WatchVideoStoreButtonClick::Awake() {
  if (!_button) _button = gameObject().GetComponent<ui::Button>();
  if (!_button) {
    foundation::DebugExtensions::LogError("WatchVideoStoreButtonClick: no button to listen to");
    return;
  }
  _button->onClick.AddListener([] {
    if (frontend::WatchVideoStore* store = frontend::WatchVideoStore::Instance())
      store->OpenWatchVideoStore();
  });
}

}  // namespace trailhead::ads
