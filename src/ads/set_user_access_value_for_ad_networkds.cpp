#include "ads/set_user_access_value_for_ad_networkds.h"

#include "ads/google_mobile_ads_consent_controller.h"
#include "foundation/debug_extensions.h"
#include "foundation/main_thread_dispatcher.h"
#include "platform/engine/display.h"
#include "platform/engine/time.h"
#include "platform/store/player_prefs.h"

namespace trailhead::ads {

void SetUserAccessValueForAdNetworkds::Awake() {
  SingletonAwake();
  if (instance.get() != this) return;
  // The screen stays on for the whole run.
  engine::Screen::SetKeepAwake(true);
  if (store::PlayerPrefs::GetInt(IsConsentSettedKey, 0) != 0) {
    answered_ = true;
    engine::Time::SetTimeScale(1.0f);
    Finish();
    return;
  }
  engine::Time::SetTimeScale(0.0f);
}

void SetUserAccessValueForAdNetworkds::Start() {
  if (instance.get() != this || answered_) return;
  StartCoroutine(ShowWhenNetworkConsentIsDone());
}

engine::Routine SetUserAccessValueForAdNetworkds::ShowWhenNetworkConsentIsDone() {
  // Two questions at once would read as one: the network's form, when it is up, is answered
  // first. Its end sets the time scale back to 1, so the wait is set again here.
  co_await engine::WaitUntil{[] {
    const GoogleMobileAdsConsentController* consent = GoogleMobileAdsConsentController::Instance();
    return consent == nullptr || !consent->isGatheringConsent();
  }};
  if (answered_) co_return;
  engine::Time::SetTimeScale(0.0f);
  if (consentPanelToEnable) {
    consentPanelToEnable->SetActive(true);
  } else {
    foundation::DebugExtensions::LogError(
        "SetUserAccessValueForAdNetworkds: no consent panel is authored; the first scene moves "
        "on without asking");
    Answer(0);
  }
}

void SetUserAccessValueForAdNetworkds::SetConsentToYes() { Answer(1); }

void SetUserAccessValueForAdNetworkds::SetConsentToNo() { Answer(0); }

void SetUserAccessValueForAdNetworkds::Answer(int value) {
  engine::Time::SetTimeScale(1.0f);
  store::PlayerPrefs::SetInt(IsConsentSettedKey, 1);
  store::PlayerPrefs::SetInt(ConsentValueKey, value);
  answered_ = true;
  Finish();
}

void SetUserAccessValueForAdNetworkds::Finish() {
  // A second press before the panel has gone must not start a second load.
  if (finishing_) return;
  finishing_ = true;
  const engine::Ref<SetUserAccessValueForAdNetworkds> self(this);
  foundation::MainThreadDispatcher::Enqueue(engine::Ref<engine::Object>(this), [self] {
    SetUserAccessValueForAdNetworkds* consent = self.get();
    if (consent == nullptr) return;
    if (consent->consentPanelToEnable) consent->consentPanelToEnable->SetActive(false);
    if (consent->sceneLoader) consent->sceneLoader->LoadScene();
  });
}

void SetUserAccessValueForAdNetworkds::OnDisable() { engine::Time::SetTimeScale(1.0f); }

}  // namespace trailhead::ads
