#pragma once

#include <functional>

#include "foundation/singleton.h"
#include "platform/ui/graphic.h"

namespace trailhead::foundation {

/// Runs a callback after a wait. Each call starts its own routine on this component; the
/// pending callbacks end with the component's object. Main thread only.
class CoroutineExtensions : public Singleton<CoroutineExtensions> {
 public:
  /// After `timeToWait` seconds of scaled time (a time scale of 0 holds it).
  void ReturnEventAfterTime(float timeToWait, std::function<void()> functionToCall);
  /// After `timeToWait` seconds of real time, paused or not.
  void ReturnEventAfterTime_RealTime(float timeToWait, std::function<void()> functionToCall);
  /// As soon as the image's alpha is at least 0.95: at once, or after a later physics step.
  void ReturnEventWhenScreenIsBlack(ui::Graphic& screenFadeImage,
                                    std::function<void()> functionToCall);
  /// As soon as the consent query says ads may be requested: at once, or at the end of a
  /// later frame.
  void WaitUntilConsentIsTaken(std::function<void()> functionToCall);

  /// The question "may ads be requested?"; the ad consent controller registers its answer.
  /// Unset, the answer is no.
  static void SetConsentQuery(std::function<bool()> query);
  static bool AdsMayBeRequested();

 private:
  inline static std::function<bool()> consentQuery;
};

}  // namespace trailhead::foundation
