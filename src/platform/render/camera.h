#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/render/render_texture.h"

namespace trailhead::render {

/// A half-line in world space; `direction` is unit length.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  /// The point `distance` metres along the ray.
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

/// A view of the scene from its object's transform, looking along +Z with +Y up. The math
/// here works without GL, so headless runs answer screen and ray queries too.
///
/// Screen points are pixels of the camera's target (the 3D view's size, `ViewSize`, or its
/// render texture), origin at the top left, y down, as the input's pointer; z is the distance
/// in metres in front of the camera. The 3D view always has the window's shape, so window
/// pixels convert by one scale factor. Main thread.
class Camera : public engine::Component {
 public:
  float fieldOfView = 60.0f;   // vertical, degrees
  float nearClipPlane = 0.3f;  // metres
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;           // half the view's height, metres
  glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // viewport as fractions of the target, from top left
  float depth = 0.0f;                      // cameras draw in increasing depth
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  std::shared_ptr<RenderTexture> targetTexture;  // none: the screen
  std::uint32_t cullingMask = 0xFFFFFFFFu;       // one bit per object layer
  bool fog = true;  // false: the scene's fog is left out of this view (a map from high up)

  /// The first enabled camera on an active object tagged "MainCamera", or nullptr.
  static Camera* main();

  /// Pixel size of what this camera draws into.
  glm::vec2 targetSize() const;
  /// The viewport in pixels of a target of `target` size: x, y (from top left), width, height.
  glm::vec4 PixelRect(const glm::vec2& target) const;
  /// World (left-handed) to the renderer's right-handed eye space: Z is mirrored, so that +X
  /// stays on the right of the picture.
  glm::mat4 worldToCameraMatrix() const;
  /// GL clip space for a viewport of this width / height.
  glm::mat4 ProjectionMatrix(float widthOverHeight) const;
  glm::mat4 ViewProjection(const glm::vec2& target) const;

  /// World point to screen pixels (see the class comment) of this camera's target.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world, const glm::vec2& target) const;
  /// World point to 0..1 across the viewport, y down; z in metres in front.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  /// Screen pixels and a distance in front (z, metres) to a world point.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen, const glm::vec2& target) const;
  /// The ray from the near plane through a screen pixel.
  Ray ScreenPointToRay(const glm::vec2& screen) const;
  /// The same for a target of `target` pixels.
  Ray ScreenPointToRay(const glm::vec2& screen, const glm::vec2& target) const;
  /// The ray through a point given as 0..1 across the viewport, y down.
  Ray ViewportPointToRay(const glm::vec2& viewport) const;

 private:
  glm::vec3 ViewportFromScreen(const glm::vec2& screen, const glm::vec2& target) const;
};

}  // namespace trailhead::render
