/*
 * Asks the consent library whether ads may be requested, shows its form when needed, and reports
 * the outcome to the caller's handler. GatherConsent updates the consent information first and
 * turns to the form only if that leaves ads disallowed. Awake also publishes CanRequestAds as the
 * query that other code waits on before starting ads. A handler receives no value on success and a
 * message on failure.
 */
#include "ads/google_mobile_ads_consent_controller.h"

#include <exception>
#include <memory>
#include <utility>

#include "ads/admob_ads_controller.h"
#include "ads/sdk_guard.h"
#include "foundation/coroutine_extensions.h"
#include "foundation/debug_extensions.h"
#include "platform/engine/ref.h"
#include "platform/sdk/consent_information.h"

namespace trailhead::ads {
using foundation::DebugExtensions;

namespace {

sdk::ConsentInformation& Consent() {
  return Require(sdk::ConsentInformation::Instance(), "The consent library");
}

std::optional<std::string> MessageOf(const std::optional<sdk::FormError>& error) {
  if (!error) return std::nullopt;
  return error->message;
}

// Whoever started gathering always hears back, with the failure's message when the library
// cannot be reached, so that a game frozen for consent is never left frozen and the failure
// is one line (the one the handler writes).
template <class Step>
void OrComplete(Step step, const GoogleMobileAdsConsentController::CompletionHandler& complete) {
  // The step runs before this returns, so it may capture locals by reference. Callbacks it leaves
  // with the library may run later and must copy what they use.
  try {
    step();
  } catch (const std::exception& failure) {
    complete(std::string(failure.what()));
  } catch (...) {
    complete(std::string("unknown failure in the consent library"));
  }
}

}  // namespace

void GoogleMobileAdsConsentController::Awake() {
  SingletonAwake();
  if (instance.get() != this) return;
  // The query looks the instance up each time and captures no pointer, so with no controller it
  // simply answers false.
  foundation::CoroutineExtensions::SetConsentQuery([] {
    const GoogleMobileAdsConsentController* consent = Instance();
    return consent != nullptr && consent->CanRequestAds();
  });
}

void GoogleMobileAdsConsentController::OnDestroy() {
  // Only the live instance clears the query; a duplicate being destroyed must not remove the one
  // the survivor set.
  if (instance.get() == this) foundation::CoroutineExtensions::SetConsentQuery(nullptr);
  SingletonOnDestroy();
}

// A missing library or any status other than these two counts as no consent, so ads wait.
bool GoogleMobileAdsConsentController::CanRequestAds() const {
  const sdk::ConsentInformation* consent = sdk::ConsentInformation::Instance();
  if (consent == nullptr) return false;
  const sdk::ConsentStatus status = consent->consentStatus();
  return status == sdk::ConsentStatus::Obtained || status == sdk::ConsentStatus::NotRequired;
}

void GoogleMobileAdsConsentController::UpdateErrorPopup(const std::optional<std::string>&) {}

GoogleMobileAdsConsentController::CompletionHandler
GoogleMobileAdsConsentController::WithErrorPopup(CompletionHandler onComplete) {
  return [onComplete = std::move(onComplete)](const std::optional<std::string>& error) {
    if (onComplete) onComplete(error);
    UpdateErrorPopup(error);
  };
}

void GoogleMobileAdsConsentController::GatherConsent(CompletionHandler onComplete) {
  DebugExtensions::Log("Gathering consent.");
  sdk::ConsentRequestParameters parameters;
  parameters.tagForUnderAgeOfConsent = false;
  parameters.consentDebugSettings.debugGeography = sdk::DebugGeography::Disabled;
  // The list is read at this moment, so test devices must be added before gathering starts.
  parameters.consentDebugSettings.testDeviceHashedIds = AdmobAdsController::TestDeviceIds;
  const engine::Ref<GoogleMobileAdsConsentController> self(this);
  ++gathering_;
  // Each gathering ends once, whichever way it ends, so the count goes down once.
  auto done = std::make_shared<bool>(false);
  CompletionHandler complete = WithErrorPopup(
      [self, done, onComplete = std::move(onComplete)](const std::optional<std::string>& error) {
        // A handler that throws inside a step makes OrComplete call this again; the shared flag
        // lets only the first call lower the count. The count drops before onComplete runs, so the
        // handler already sees this gathering as ended.
        if (!*done) {
          *done = true;
          if (GoogleMobileAdsConsentController* controller = self.get()) --controller->gathering_;
        }
        if (onComplete) onComplete(error);
      });

  OrComplete(
      [&] {
        Consent().Update(parameters, [self, complete](std::optional<sdk::FormError> error) {
          if (error) {
            complete(error->message);
            return;
          }
          // The controller may have gone while the library was working, hence the check through
          // self. In that case the form step still runs and the handler still hears back.
          const GoogleMobileAdsConsentController* controller = self.get();
          if (controller != nullptr && controller->CanRequestAds()) {
            complete(std::nullopt);
            return;
          }
          // The outer OrComplete may have returned by the time this callback runs, so its catch
          // would miss an exception thrown here.
          OrComplete(
              [&complete] {
                Consent().LoadAndShowConsentFormIfRequired(
                    [complete](std::optional<sdk::FormError> formError) {
                      complete(MessageOf(formError));
                    });
              },
              complete);
        });
      },
      complete);
}

// Leaves gathering_ alone, as this is not a gathering, but reports success and failure in the same
// form as GatherConsent.
void GoogleMobileAdsConsentController::ShowPrivacyOptionsForm(CompletionHandler onComplete) {
  DebugExtensions::Log("Showing privacy options form.");
  CompletionHandler complete = WithErrorPopup(std::move(onComplete));
  OrComplete(
      [&complete] {
        Consent().LoadAndShowConsentFormIfRequired(
            [complete](std::optional<sdk::FormError> error) { complete(MessageOf(error)); });
      },
      complete);
}

void GoogleMobileAdsConsentController::ResetConsentInformation() {
  Guarded([] { Consent().Reset(); });
}

}  // namespace trailhead::ads
