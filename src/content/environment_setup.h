#pragma once

#include <glm/glm.hpp>

#include "platform/render/render_settings.h"

namespace trailhead::content {

/// The sky, fog and ambient of an environment, and its sun shining along `sunDirection`.
/// Every outdoor scene starts with these two objects ("Atmosphere", "Sun"). Returns the
/// atmosphere's settings, which a scene may change later (the mode's look).
render::RenderSettings& AddSkyAndSun(render::Environment environment, float sunIntensity,
                                     glm::vec3 sunDirection);

}  // namespace trailhead::content
