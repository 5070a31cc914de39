/*
 * Each public method hands its callback to a small routine that waits and then runs it through
 * Call, the one place where an empty callback is caught. The routines take their parameters by
 * value because a coroutine keeps those in its own frame, while a reference would dangle once the
 * starting method had returned. The consent query is static and so shared by all instances.
 */
#include "foundation/coroutine_extensions.h"

#include "platform/engine/log.h"

namespace trailhead::foundation {
namespace {

// A missing callback is the caller's mistake; log it rather than take the game down.
void Call(const std::function<void()>& functionToCall) {
  // The test comes after the wait, so an empty callback is reported when it falls due, not when it
  // is requested.
  if (functionToCall) {
    functionToCall();
  } else {
    engine::Log::Error("CoroutineExtensions: a timed callback was requested without a callback");
  }
}

engine::Routine AfterScaled(float seconds, std::function<void()> functionToCall) {
  co_await engine::WaitForSeconds{seconds};
  Call(functionToCall);
}

engine::Routine AfterRealtime(float seconds, std::function<void()> functionToCall) {
  co_await engine::WaitForSecondsRealtime{seconds};
  Call(functionToCall);
}

engine::Routine WhenBlack(engine::Ref<ui::Graphic> image, std::function<void()> functionToCall) {
  while (true) {
    // The image can be destroyed between two steps, so the reference is tested again on each pass
    // before its colour is read; the callback is then dropped.
    if (!image) {
      engine::Log::Error("CoroutineExtensions: the fade image went away before it was black");
      co_return;
    }
    // An alpha of 0.9 waits for another step, while 0.97 ends the loop.
    if (image->color.a >= 0.95f) break;
    co_await engine::NextFixedUpdate{};
  }
  Call(functionToCall);
}

engine::Routine WhenConsented(std::function<void()> functionToCall) {
  while (!CoroutineExtensions::AdsMayBeRequested()) co_await engine::EndOfFrame{};
  Call(functionToCall);
}

}  // namespace

void CoroutineExtensions::ReturnEventAfterTime(float timeToWait,
                                               std::function<void()> functionToCall) {
  StartCoroutine(AfterScaled(timeToWait, std::move(functionToCall)));
}

void CoroutineExtensions::ReturnEventAfterTime_RealTime(float timeToWait,
                                                        std::function<void()> functionToCall) {
  StartCoroutine(AfterRealtime(timeToWait, std::move(functionToCall)));
}

void CoroutineExtensions::ReturnEventWhenScreenIsBlack(ui::Graphic& screenFadeImage,
                                                       std::function<void()> functionToCall) {
  StartCoroutine(WhenBlack(engine::Ref<ui::Graphic>(screenFadeImage), std::move(functionToCall)));
}

void CoroutineExtensions::WaitUntilConsentIsTaken(std::function<void()> functionToCall) {
  StartCoroutine(WhenConsented(std::move(functionToCall)));
}

void CoroutineExtensions::SetConsentQuery(std::function<bool()> query) {
  consentQuery = std::move(query);
}

// The first operand guards the second: calling an empty std::function would throw.
bool CoroutineExtensions::AdsMayBeRequested() { return consentQuery && consentQuery(); }

}  // namespace trailhead::foundation
