#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

// The consent library, in the shape of the User Messaging Platform: whether the player has
// to be asked, the consent form, and the answer kept in the store. `StandInConsent` is our
// own implementation for desktop and tests; a real binding implements the same class.
//
// Threads. Every call is made on the main thread, and every callback runs on the main
// thread (posted through the main thread queue, at the engine's drain).

namespace trailhead::sdk {

/// The stored answer. The values are the real library's.
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
/// "Unknown", "NotRequired", "Required" or "Obtained".
const char* ConsentStatusName(ConsentStatus status);

/// For testing the form: pretend the device is inside or outside the region that needs
/// consent. `Disabled` uses the device's real region.
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  /// Devices for which `debugGeography` applies.
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings consentDebugSettings;
};

/// A failed update or form.
struct FormError {
  int errorCode = 0;
  std::string message;
};

using ConsentCallback = std::function<void(std::optional<FormError> error)>;

/// The library. A binding is a frame system of the running engine (the boot adds it, and it
/// is found through `Instance`); it lives until the engine has gone.
class ConsentInformation : public engine::FrameSystem {
 public:
  /// Main thread. The binding added to the current engine, or nullptr.
  static ConsentInformation* Instance();

  /// Main thread. The stored answer (kept in the store across runs).
  virtual ConsentStatus consentStatus() const = 0;
  /// Main thread. True when the status is `Obtained` or `NotRequired`.
  virtual bool CanRequestAds() const = 0;
  /// Main thread. Asks whether consent is required where the player is, after a while;
  /// `onComplete` runs on the main thread with nothing, or with the error (offline...).
  /// A status of `Obtained` is kept; otherwise the status becomes `Required` or `NotRequired`.
  virtual void Update(const ConsentRequestParameters& parameters, ConsentCallback onComplete) = 0;
  /// Main thread. When the status is `Required`: loads the form, shows it over everything
  /// and waits for the player's answer (`Obtained` either way: the answer itself is stored
  /// apart, see `personalisedAdsAllowed`); otherwise completes at once. `onComplete` runs on
  /// the main thread once the form is gone, or with an error (no update yet, form failed).
  virtual void LoadAndShowConsentFormIfRequired(ConsentCallback onComplete) = 0;
  /// Main thread. Forgets the stored answer: the status is `Unknown` again.
  virtual void Reset() = 0;
  /// Main thread. Whether the player's answer allowed personalised ads.
  virtual bool personalisedAdsAllowed() const = 0;
};

}  // namespace trailhead::sdk
