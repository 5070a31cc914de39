#include "world/sky_follow.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"

namespace trailhead::world {

void SkyFollow::Start() { Follow(); }

void SkyFollow::LateUpdate() { Follow(); }

void SkyFollow::Follow() {
  const render::Camera* camera = render::Camera::main();
  if (camera == nullptr) return;
  const glm::vec3 eye = camera->transform().position();
  transform().SetPosition({eye.x, transform().position().y, eye.z});
}

}  // namespace trailhead::world
