/*
 * Schedules one delayed call per enabling, which hides or destroys the object according to a flag.
 * The name registered in the constructor must match the one `OnEnable` passes.
 */
#include "world/wait_and_disable_2d.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace trailhead::world {

WaitAndDisable2D::WaitAndDisable2D() {
  RegisterInvokable("Finish", [this] { Finish(); });
}

void WaitAndDisable2D::OnEnable() { Invoke("Finish", waitTime); }

void WaitAndDisable2D::Finish() {
  if (dontDestroy) {
    gameObject().SetActive(false);
  } else if (engine::Engine* engine = engine::Engine::Current()) {
    engine->Destroy(gameObject());
  }
}

}  // namespace trailhead::world
