/*
 * Works out the camera's place afresh from the clock on each call, so no error builds up and the
 * frame rate does not alter the path.
 */
#include "world/backdrop_drift.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace trailhead::world {

void BackdropDrift::Start() { Place(); }

void BackdropDrift::LateUpdate() { Place(); }

void BackdropDrift::Place() {
  // With a period of 40 s, 10 s gives a quarter turn of phase, sine 1, and so an angle of -112 + 9
  // = -103 degrees.
  const float phase = 6.2831853f * engine::Time::unscaledTime() / periodSeconds;
  const float angle = glm::radians(baseAngleDegrees + swingDegrees * std::sin(phase));
  const glm::vec3 at =
      target + glm::vec3(std::cos(angle) * radius, height, std::sin(angle) * radius);
  transform().SetPosition(at);
  transform().LookAt(target);
}

}  // namespace trailhead::world
