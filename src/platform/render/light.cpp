/*
 * Derives a light's direction by normalising its transform's forward vector.
 */
#include "platform/render/light.h"

#include "platform/engine/transform.h"

namespace trailhead::render {

glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

}  // namespace trailhead::render
