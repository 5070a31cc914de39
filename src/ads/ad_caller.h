#pragma once

#include "platform/engine/component.h"
#include "progress/data_container.h"

namespace trailhead::ads {

/// A screen's ad call site: placed on a screen's object, it asks the facade for an
/// interstitial (and, when authored so, a rewarded video) each time the screen is shown.
/// Whether an ad really shows is the facade's decision (its switches and spacing), so a
/// screen shown twice in quick succession gets at most one ad. Main thread only.
class AdCaller : public engine::Component {
 public:
  /// Passed to the facade as `doForceAdmobAd`: AdMob is asked first.
  bool doForceToPlayAdmobAd = true;
  /// Ask for an interstitial each time the component is enabled.
  bool doShowStaticAdOnEnable = true;
  /// Ask for a rewarded video each time the component is enabled.
  bool doShowRewardedAdOnEnable = false;
  /// The reward purpose set before a rewarded request (or an interstitial counted as one).
  int currentRewardedAdId = progress::Data_Container::GenericCallSitePurpose;

  /// Asks for an interstitial; with `doConsiderAsRewardedAd` it pays this call site's purpose
  /// when it completes. Also bound to authored controls.
  void ShowStaticAd(bool doConsiderAsRewardedAd);
  /// Asks for a rewarded video for this call site's purpose; the facade shows its
  /// ad-not-available panel when it cannot.
  void ShowRewardedAd();

  /// Engine hook, main thread, each time the screen carrying it is shown.
  void OnEnable() override;
};

}  // namespace trailhead::ads
