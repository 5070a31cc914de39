#pragma once

#include <string>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/sdk/consent_information.h"
#include "platform/sdk/sdk_thread.h"
#include "platform/sdk/stand_in_settings.h"

namespace trailhead::sdk {

/// The consent library's stand-in. Whether consent is required comes from the settings'
/// consent region, unless the request's debug geography (with test devices) says otherwise;
/// the status and the answer are kept in the store under "ConsentStatus" and
/// "ConsentPersonalisedAds". The form is a panel above everything with "Consent" and
/// "Do not consent". Main thread.
class StandInConsent final : public ConsentInformation {
 public:
  /// `engine` must outlive this.
  StandInConsent(engine::Engine& engine, const StandInSettings& settings);
  ~StandInConsent() override;

  static constexpr const char* StatusKey = "ConsentStatus";
  static constexpr const char* PersonalisedKey = "ConsentPersonalisedAds";
  static constexpr int FormSortingOrder = 31500;

  ConsentStatus consentStatus() const override;
  bool CanRequestAds() const override;
  void Update(const ConsentRequestParameters& parameters, ConsentCallback onComplete) override;
  void LoadAndShowConsentFormIfRequired(ConsentCallback onComplete) override;
  void Reset() override;
  bool personalisedAdsAllowed() const override;

  bool formShowing() const { return static_cast<bool>(form_); }
  /// The parameters of the last update (tests).
  const ConsentRequestParameters& lastParameters() const { return parameters_; }

 private:
  void Complete(ConsentCallback callback, std::optional<FormError> error);
  void BuildForm();
  void Answer(bool consent);
  void SetStatus(ConsentStatus status);

  engine::Engine& engine_;
  ConsentSettings settings_;
  SdkThread thread_;
  ConsentRequestParameters parameters_;
  bool updated_ = false;
  ConsentCallback formCallback_;
  engine::Ref<engine::GameObject> form_;
  engine::Object lifetime_{"StandInConsent"};
  engine::Ref<engine::Object> owner_{&lifetime_};
};

}  // namespace trailhead::sdk
