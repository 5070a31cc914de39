#include "world/intro_camera.h"

#include <glm/glm.hpp>

#include "mission/game_manager.h"
#include "platform/engine/game_object.h"

namespace trailhead::world {

void IntroCamera::LateUpdate() {
  mission::GameManager* manager = mission::GameManager::instance.get();
  if (manager == nullptr || !manager->vehicleObj) return;
  if (manager->isGameOver || (follow && follow->enabled())) {
    SetEnabled(false);
    return;
  }
  const engine::Transform& jeep = manager->vehicleObj->transform;
  const glm::vec3 at = jeep.position() + glm::vec3(0.0f, 1.0f, 0.0f);
  // From the side while it rides; from behind, where driving will look from, once it has
  // been put down at the start.
  const bool riding = jeep.parent() != nullptr;
  const glm::vec3 offset =
      riding ? jeep.right() * 9.0f - jeep.forward() * 7.0f : -jeep.forward() * 7.0f;
  const glm::vec3 eye = at + offset + glm::vec3(0.0f, riding ? 4.0f : 2.2f, 0.0f);
  transform().SetPosition(eye);
  transform().LookAt(at);
}

}  // namespace trailhead::world
