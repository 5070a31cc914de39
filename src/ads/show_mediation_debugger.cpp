/*
 * Makes a button open the MAX mediation debugger: waking finds the button and adds a listener, and
 * each click looks the SDK up again through Guarded.
 */
#include "ads/show_mediation_debugger.h"

#include "ads/sdk_guard.h"
#include "foundation/debug_extensions.h"
#include "platform/sdk/max_sdk.h"

namespace trailhead::ads {

void ShowMediationDebugger::Awake() {
  if (!_button) _button = gameObject().GetComponent<ui::Button>();
  if (!_button) {
    foundation::DebugExtensions::LogError("ShowMediationDebugger: no button to listen to");
    return;
  }
  _button->onClick.AddListener([] {
    Guarded(
        [] { Require(sdk::MaxSdk::Instance(), "The AppLovin MAX SDK").ShowMediationDebugger(); });
  });
}

}  // namespace trailhead::ads
