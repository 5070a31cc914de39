/*
 * Counts game time toward the next in-game interstitial and, when one is due and ready, runs a
 * coroutine that warns the player, covers the screen and asks the facade for the ad. Update does
 * the counting and starts the coroutine; the coroutine owns the order in which the two overlays
 * appear and go. The facade supplies the switches, the delays and the time of the last ads, and it
 * applies its own checks again when the ad is finally requested.
 */
#include "ads/show_ads_periodically_game_play.h"

#include <algorithm>
#include <string>

#include "ads/admob_ads_controller.h"
#include "ads/applovin_ads_controller.h"
#include "ads/show_ads_controller.h"
#include "foundation/debug_extensions.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"

namespace trailhead::ads {
namespace {

constexpr float CountdownSeconds = 3.0f;
// Used twice, before and after the ad request, so the black overlay spans about 2 s around it.
constexpr float BlackOverlaySeconds = 1.0f;

// Treats an overlay awaiting destruction as absent, so Show replaces it and Hide leaves it alone.
bool Live(const engine::Ref<engine::GameObject>& overlay) {
  return overlay && !overlay->destroyPending();
}

void Show(engine::Ref<engine::GameObject>& overlay,
          const std::shared_ptr<const engine::Template>& source, const char* what) {
  if (!Live(overlay)) {
    engine::Engine* engine = engine::Engine::Current();
    if (source == nullptr || engine == nullptr) {
      foundation::DebugExtensions::LogError(std::string("ShowAdsPeriodicallyGamePlay: no ") + what +
                                            " template");
      return;
    }
    // Part of the gameplay scene: it goes with it.
    overlay.Reset(
        &engine->Instantiate(*source, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
  }
  overlay->SetActive(true);
}

void Hide(const engine::Ref<engine::GameObject>& overlay) {
  if (Live(overlay)) overlay->SetActive(false);
}

void Destroy(const engine::Ref<engine::GameObject>& overlay) {
  if (Live(overlay)) engine::Engine::Current()->Destroy(*overlay);
}

// The cast drops the fraction: 2.98 reads as 2, and anything below 1 reads as 0.
std::string CountdownText(float count) {
  return "Ad. Loading.\r\nAd Will Show in <color=\"red\">" +
         std::to_string(static_cast<int>(count)) + "</color> Seconds";
}

}  // namespace

void ShowAdsPeriodicallyGamePlay::Update() {
  ShowAdsController* facade = ShowAdsController::Instance();
  if (facade == nullptr) return;
  // Offline or switched off, the counter pauses and keeps its value instead of starting over.
  if (!ShowAdsController::IsInternetAvailable() || !facade->doShowInGameAds) return;
  timeCounterToShowAd += engine::Time::deltaTime();
  // Asked every frame, which also keeps network B's interstitial loading.
  if (!IsInterstitialAdAvailable()) return;
  // Counting goes on while no ad is ready, so with a period of 90 s and an ad arriving at 120 s,
  // the countdown can start at once.
  if (!(timeCounterToShowAd > facade->inGameAdsDelayTime)) return;
  // The period also runs from the last interstitial that anything else showed.
  if (!(engine::Time::time() > facade->lastTimeInterstitialAdCalled + facade->inGameAdsDelayTime))
    return;
  // A remote period shorter than the countdown itself must not stack countdowns.
  if (countdown_.running()) return;
  // Reset when the countdown starts, not when the ad shows, so the countdown and overlay time
  // already count toward the next period.
  timeCounterToShowAd = 0.0f;
  ShowBlackCounterCanvas();
  countdown_ = StartCoroutine(CountdownToAd());
}

bool ShowAdsPeriodicallyGamePlay::IsInterstitialAdAvailable() {
  ShowAdsController* facade = ShowAdsController::Instance();
  AdmobAdsController* admob = AdmobAdsController::Instance();
  ApplovinAdsController* applovin = ApplovinAdsController::Instance();
  // All three objects are required, even though one network's ad would be enough.
  if (facade == nullptr || admob == nullptr || applovin == nullptr) return false;
  if (!facade->showInterstitialAdsFlag) return false;
  const float now = engine::Time::time();
  if (!(now > facade->lastTimeInterstitialAdCalled + facade->interstitialAdDelayTime)) return false;
  if (!(now > facade->lastTimeAppOpenAdCalled + facade->interstitialAdDelayTime)) return false;
  // Reads the ad AdMob already holds, which may be null, and asks whether it can still be shown.
  // AppLovin is consulted only when this fails.
  if (AdmobAdsController::isAdmobInitialized == true && admob->InterstitialAd() != nullptr &&
      admob->InterstitialAd()->CanShowAd())
    return true;
  return applovin->IsInterstitialAdAvailable();
}

engine::Routine ShowAdsPeriodicallyGamePlay::CountdownToAd() {
  float count = CountdownSeconds;
  for (;;) {
    // Clamping makes the count land on exactly 0, which the equality test below relies on to end
    // the loop. The text for 0 is still drawn for one frame.
    count = std::max(0.0f, count - engine::Time::deltaTime());
    // Looked up on the first pass and kept afterwards; an empty reference, as after the overlay
    // was replaced, triggers a new search.
    if (!timeCounterTextComponent && Live(canvasBlackAdsCounterInstantiateObject)) {
      timeCounterTextComponent =
          canvasBlackAdsCounterInstantiateObject->GetComponentInChildren<ui::Text>(true);
    }
    if (timeCounterTextComponent) timeCounterTextComponent->text = CountdownText(count);
    co_await engine::EndOfFrame{};
    if (count == 0.0f) break;
  }
  // The black overlay goes up before the countdown comes down, so the game does not show through
  // between them.
  ShowBlackAdsCanvas();
  co_await engine::WaitForSeconds{BlackOverlaySeconds};
  HideBlackCounterCanvas();
  // Fetched again because the facade may have gone during the waits. The arguments ask for AdMob
  // first and no reward; if the facade refuses, the overlay is still taken down below.
  if (ShowAdsController* facade = ShowAdsController::Instance())
    facade->ShowInterstitialAd(true, false);
  co_await engine::WaitForSeconds{BlackOverlaySeconds};
  HideBlackAdsCanvas();
}

void ShowAdsPeriodicallyGamePlay::ShowBlackAdsCanvas() {
  Show(canvasBlackAdsInstantiateObject, canvasBlackAdsTemplate, "black overlay");
}
void ShowAdsPeriodicallyGamePlay::HideBlackAdsCanvas() { Hide(canvasBlackAdsInstantiateObject); }
void ShowAdsPeriodicallyGamePlay::DestroyBlackAdsCanvas() {
  Destroy(canvasBlackAdsInstantiateObject);
}

void ShowAdsPeriodicallyGamePlay::ShowBlackCounterCanvas() {
  Show(canvasBlackAdsCounterInstantiateObject, canvasBlackAdsCounterTemplate, "countdown overlay");
}
void ShowAdsPeriodicallyGamePlay::HideBlackCounterCanvas() {
  Hide(canvasBlackAdsCounterInstantiateObject);
}
void ShowAdsPeriodicallyGamePlay::DestroyBlackCounterCanvas() {
  Destroy(canvasBlackAdsCounterInstantiateObject);
}

}  // namespace trailhead::ads
