/*
 * Turns this object around a target's position each frame, then aims at it. `Start` and `Update`
 * share `FindTarget`, so a target that isn't there yet is looked up again every frame until it
 * appears.
 */
#include "world/slow_mo_camera.h"

#include <glm/gtc/quaternion.hpp>

#include "mission/game_manager.h"
#include "platform/engine/time.h"
#include "world/camera_rotate.h"

namespace trailhead::world {

void SlowMoCamera::Start() { FindTarget(); }

void SlowMoCamera::FindTarget() {
  if (!inGameplay) {
    if (const auto* orbit = gameObject().GetComponent<CameraRotate>()) target = orbit->targetObject;
    return;
  }
  if (mission::GameManager* manager = mission::GameManager::instance.get())
    target = manager->vehicleObj;
}

void SlowMoCamera::Update() {
  if (!target) FindTarget();
  if (!target) return;
  engine::Transform& self = transform();
  const glm::vec3 centre = target->transform.position();
  const glm::quat turn =
      glm::angleAxis(glm::radians(speed * engine::Time::deltaTime()), glm::vec3(0.0f, 1.0f, 0.0f));
  // Offset and orientation turn by the same angle, which keeps the distance to the centre. At 12
  // degrees per second, a frame of 1/60 s turns 0.2 degrees.
  self.SetPositionAndRotation(centre + turn * (self.position() - centre), turn * self.rotation());
  self.LookAt(centre);
}

}  // namespace trailhead::world
