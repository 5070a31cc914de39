#pragma once

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace trailhead::render {

/// A directional light shining along its object's forward (+Z). The renderer uses the first
/// enabled one it finds; the ambient term comes from the scene's RenderSettings. Main thread.
class Light : public engine::Component {
 public:
  glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;

  /// The world direction the light travels, unit length.
  glm::vec3 direction() const;
};

}  // namespace trailhead::render
