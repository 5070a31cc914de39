/*
 * Creates the two objects that light an outdoor scene: an atmosphere with the render settings of
 * the chosen environment, and a warm sun.
 */
#include "content/environment_setup.h"

#include "platform/engine/game_object.h"
#include "platform/render/light.h"

namespace trailhead::content {

render::RenderSettings& AddSkyAndSun(render::Environment environment, float sunIntensity,
                                     glm::vec3 sunDirection) {
  engine::GameObject& atmosphere = engine::GameObject::Create("Atmosphere");
  auto& settings = atmosphere.AddComponent<render::RenderSettings>(
      render::Atmosphere::ForEnvironment(environment));

  engine::GameObject& sun = engine::GameObject::Create("Sun");
  auto& light = sun.AddComponent<render::Light>();
  light.color = {1.0f, 0.95f, 0.85f, 1.0f};
  light.intensity = sunIntensity;
  sun.transform.LookAt(sunDirection);
  // A reference to the component itself, so later changes by the caller reach the scene's
  // settings.
  return settings;
}

}  // namespace trailhead::content
