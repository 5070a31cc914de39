#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "platform/ui/text.h"

namespace trailhead::ads {

/// Shows an interstitial at a regular interval during play, with a warning first. It counts
/// game time while the network is reachable and in-game ads are switched on; once the remote
/// in-game period has passed (also since the last interstitial shown by anything else) and an
/// interstitial is ready, it puts up the countdown overlay for 3 s, then the black overlay,
/// asks the facade for an AdMob-first interstitial and takes the overlays down again. A plain
/// scene component for the gameplay scene; it needs the facade and both network controllers
/// of the first scene. Main thread only.
class ShowAdsPeriodicallyGamePlay : public engine::Component {
 public:
  /// Seconds of game time counted toward the next in-game ad.
  float timeCounterToShowAd = 0.0f;
  /// The overlays once created; they live as long as the scene.
  engine::Ref<engine::GameObject> canvasBlackAdsInstantiateObject;
  engine::Ref<engine::GameObject> canvasBlackAdsCounterInstantiateObject;
  /// Authored: the black overlay around the ad, and the countdown overlay, whose first text
  /// label (anywhere in it) shows the count.
  std::shared_ptr<const engine::Template> canvasBlackAdsTemplate;
  std::shared_ptr<const engine::Template> canvasBlackAdsCounterTemplate;

  /// Whether an interstitial could show now: the facade's switch and spacing, then an AdMob
  /// interstitial already held (no load is started), else network B's answer (which starts
  /// a load when none is under way).
  bool IsInterstitialAdAvailable();

  void ShowBlackAdsCanvas();
  void HideBlackAdsCanvas();
  void DestroyBlackAdsCanvas();
  void ShowBlackCounterCanvas();
  void HideBlackCounterCanvas();
  void DestroyBlackCounterCanvas();

  /// The countdown, the black overlay and the request are under way.
  bool countdownRunning() const { return countdown_.running(); }

  /// Engine hook, every frame: counts and starts the countdown when it is time.
  void Update() override;

 private:
  engine::Routine CountdownToAd();

  engine::Ref<ui::Text> timeCounterTextComponent;
  engine::Coroutine countdown_;
};

}  // namespace trailhead::ads
