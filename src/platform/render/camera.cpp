/*
 * Converts between world space, pixels of the camera's target and 0..1 viewport positions. World
 * points go through the view and projection matrices and then into the pixel rectangle; screen
 * points take the way back through the inverse matrix. Both ways share PixelRect and
 * ProjectionMatrix, so they agree as long as the target size is the same. The overloads without a
 * size ask targetSize once and pass it on.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/display.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/view_size.h"

namespace trailhead::render {
namespace {

// Y flips because the viewport counts down and clip space counts up: (0, 0) becomes (-1, 1).
glm::vec2 NdcFromViewport(const glm::vec2& viewport) {
  return {viewport.x * 2.0f - 1.0f, 1.0f - viewport.y * 2.0f};
}

// The division by w undoes perspective; z is -1 on the near plane and 1 on the far plane.
glm::vec3 Unproject(const glm::mat4& inverseViewProjection, const glm::vec2& ndc, float z) {
  const glm::vec4 world = inverseViewProjection * glm::vec4(ndc, z, 1.0f);
  return glm::vec3(world) / world.w;
}

}  // namespace

Camera* Camera::main() {
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) return nullptr;
  for (Camera* camera : engine->FindObjectsOfType<Camera>()) {
    if (camera->enabled() && camera->gameObject().CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

glm::vec2 Camera::targetSize() const {
  if (targetTexture != nullptr) {
    return {static_cast<float>(targetTexture->width()),
            static_cast<float>(targetTexture->height())};
  }
  engine::Engine* engine = engine::Engine::Current();
  // Without a running engine there is no display to ask, so a fixed size keeps the math usable.
  if (engine == nullptr) return {1920.0f, 1080.0f};
  return glm::vec2(ViewSize(engine->display()));
}

glm::vec4 Camera::PixelRect(const glm::vec2& target) const {
  const glm::vec4 r = glm::clamp(rect, glm::vec4(0.0f), glm::vec4(1.0f));
  // A rect of (0.5, 0, 0.5, 1) on 1920 x 1080 gives (960, 0, 960, 1080). The minimum of one pixel
  // keeps later divisions by width and height away from zero.
  return {r.x * target.x, r.y * target.y, std::max(1.0f, r.z * target.x),
          std::max(1.0f, r.w * target.y)};
}

glm::mat4 Camera::worldToCameraMatrix() const {
  const engine::Transform& t = transform();
  // Built from position and rotation only, so the object's scale does not distort the view.
  const glm::mat4 cameraToWorld =
      glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // The mirror comes after the inverse: a point 5 m ahead has z = 5 in camera space and -5 in eye
  // space.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix(float widthOverHeight) const {
  widthOverHeight = std::max(widthOverHeight, 1e-4f);
  // The limits keep the matrix invertible: near stays above zero and far stays beyond near,
  // whatever the fields hold.
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
  if (orthographic) {
    const float h = orthographicSize;
    return glm::ortho(-h * widthOverHeight, h * widthOverHeight, -h, h, nearPlane, farPlane);
  }
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1e-2f, 179.0f)), widthOverHeight,
                          nearPlane, farPlane);
}

glm::mat4 Camera::ViewProjection(const glm::vec2& target) const {
  // The ratio comes from the viewport, not the whole target: the left half of 1920 x 1080 gives
  // 960 / 1080, about 0.89.
  const glm::vec4 pixels = PixelRect(target);
  return ProjectionMatrix(pixels.z / pixels.w) * worldToCameraMatrix();
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return WorldToScreenPoint(world, targetSize());
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, const glm::vec2& target) const {
  const glm::vec4 eye = worldToCameraMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 pixels = PixelRect(target);
  const glm::vec4 clip = ProjectionMatrix(pixels.z / pixels.w) * eye;
  // In perspective, w is zero for a point level with the eye. It then lands in the middle of the
  // viewport instead of dividing by zero.
  const glm::vec2 ndc = std::abs(clip.w) > 1e-12f ? glm::vec2(clip) / clip.w : glm::vec2(0.0f);
  const glm::vec2 viewport{(ndc.x + 1.0f) * 0.5f, (1.0f - ndc.y) * 0.5f};
  // Points behind the camera still get pixel values, so callers must check that z is positive
  // before using x and y.
  return {pixels.x + viewport.x * pixels.z, pixels.y + viewport.y * pixels.w, -eye.z};
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec2 target = targetSize();
  const glm::vec3 screen = WorldToScreenPoint(world, target);
  return {glm::vec2(ViewportFromScreen(glm::vec2(screen), target)), screen.z};
}

glm::vec3 Camera::ViewportFromScreen(const glm::vec2& screen, const glm::vec2& target) const {
  const glm::vec4 pixels = PixelRect(target);
  return {(screen.x - pixels.x) / pixels.z, (screen.y - pixels.y) / pixels.w, 0.0f};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ScreenToWorldPoint(screen, targetSize());
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen, const glm::vec2& target) const {
  const glm::mat4 inverse = glm::inverse(ViewProjection(target));
  const glm::vec2 ndc = NdcFromViewport(glm::vec2(ViewportFromScreen(glm::vec2(screen), target)));
  const glm::vec3 nearPoint = Unproject(inverse, ndc, -1.0f);
  const glm::vec3 farPoint = Unproject(inverse, ndc, 1.0f);
  const glm::vec3 eye = transform().position();
  const glm::vec3 forward = transform().forward();
  // Depth grows evenly along the line from near to far, in both projections, so one interpolation
  // hits the wanted distance. With planes at 0.3 and 1000 and z = 10, s is 9.7 / 999.7, about
  // 0.0097.
  const float span = glm::dot(farPoint - nearPoint, forward);
  const float s = span != 0.0f ? (screen.z - glm::dot(nearPoint - eye, forward)) / span : 0.0f;
  return nearPoint + (farPoint - nearPoint) * s;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  return ScreenPointToRay(screen, targetSize());
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen, const glm::vec2& target) const {
  const glm::mat4 inverse = glm::inverse(ViewProjection(target));
  const glm::vec2 ndc = NdcFromViewport(glm::vec2(ViewportFromScreen(screen, target)));
  const glm::vec3 nearPoint = Unproject(inverse, ndc, -1.0f);
  const glm::vec3 farPoint = Unproject(inverse, ndc, 1.0f);
  // The origin lies on the near plane, so distances along the ray are not measured from the
  // camera's position.
  return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
  const glm::vec2 target = targetSize();
  const glm::vec4 pixels = PixelRect(target);
  return ScreenPointToRay(glm::vec2(pixels) + viewport * glm::vec2(pixels.z, pixels.w), target);
}

}  // namespace trailhead::render
