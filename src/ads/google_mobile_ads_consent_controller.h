#pragma once

#include <functional>
#include <optional>
#include <string>

#include "foundation/singleton.h"

namespace trailhead::ads {

/// Gathers the player's privacy consent through the consent library, for network A and,
/// through `CanRequestAds`, for network B's wait. Callbacks come back on the main thread.
/// Main thread only.
class GoogleMobileAdsConsentController
    : public foundation::Singleton<GoogleMobileAdsConsentController> {
 public:
  /// Receives the error's message, or nothing when gathering succeeded.
  using CompletionHandler = std::function<void(const std::optional<std::string>& error)>;

  /// True when the stored consent status is Obtained or NotRequired.
  bool CanRequestAds() const;
  /// Updates the consent information and shows the consent form when it is required.
  void GatherConsent(CompletionHandler onComplete);
  /// Asks the library again to load and show the form if required.
  void ShowPrivacyOptionsForm(CompletionHandler onComplete);
  /// Forgets the stored consent.
  void ResetConsentInformation();
  /// True from a `GatherConsent` call until its completion has run (the form, when one is
  /// required, is up or about to be).
  bool isGatheringConsent() const { return gathering_ > 0; }

 protected:
  /// Registers the answer to "may ads be requested?" for the timed callbacks' consent wait.
  void Awake() override;
  void OnDestroy() override;

 private:
  /// What a build shows on a consent error; nothing in this game.
  static void UpdateErrorPopup(const std::optional<std::string>& error);
  static CompletionHandler WithErrorPopup(CompletionHandler onComplete);

  int gathering_ = 0;
};

}  // namespace trailhead::ads
