#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"

namespace trailhead::ads {

/// Diagnostics: shows whether network B has an interstitial on screen, and lets a tester drop
/// the facade's spacing between ads. Only `a` is written. Main thread only.
class TestingScript : public engine::Component {
 public:
  engine::Ref<ui::Text> a;
  engine::Ref<ui::Text> b;
  engine::Ref<ui::Text> c;

  /// Sets the facade's interstitial and rewarded spacing to 0 (until a flags record sets them
  /// again), so that ads can be asked for back to back.
  void ResetTimers();

 protected:
  /// Main thread, every frame: "isInterstitialInProgress True" or "... False" into `a`.
  void Update() override;
};

}  // namespace trailhead::ads
