/*
 * Schedules a repeating call by name that sets an animator trigger; a beat with no animator or a
 * hidden one is skipped, and later beats still come.
 */
#include "world/wait_and_animate.h"

#include "platform/engine/game_object.h"

namespace trailhead::world {

WaitAndAnimate::WaitAndAnimate() {
  RegisterInvokable("Beat", [this] { Beat(); });
}

void WaitAndAnimate::Start() { InvokeRepeating("Beat", waitTime, repeateTime); }

void WaitAndAnimate::Beat() {
  if (_animator && _animator->gameObject().activeInHierarchy()) _animator->SetTrigger(TriggerName);
}

}  // namespace trailhead::world
