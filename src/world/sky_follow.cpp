/*
 * Copies the main camera's X and Z to this object after each frame's updates, and once at start.
 * `MainCamera` keeps the last camera found and searches again only when that one is gone,
 * disabled, hidden or no longer tagged.
 */
#include "world/sky_follow.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"

namespace trailhead::world {

void SkyFollow::Start() { Follow(); }

void SkyFollow::LateUpdate() { Follow(); }

const render::Camera* SkyFollow::MainCamera() {
  const render::Camera* kept = camera_.get();
  if (kept != nullptr && kept->enabled() && kept->gameObject().activeInHierarchy() &&
      kept->gameObject().CompareTag("MainCamera"))
    return kept;
  camera_ = render::Camera::main();
  return camera_.get();
}

void SkyFollow::Follow() {
  const render::Camera* camera = MainCamera();
  if (camera == nullptr) return;
  const glm::vec3 eye = camera->transform().position();
  transform().SetPosition({eye.x, transform().position().y, eye.z});
}

}  // namespace trailhead::world
