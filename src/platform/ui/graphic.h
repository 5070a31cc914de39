#pragma once

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace trailhead::ui {

/// Anything drawn on the canvas with a colour (images, text). RGBA, 0 to 1.
class Graphic : public engine::Component {
 public:
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace trailhead::ui
