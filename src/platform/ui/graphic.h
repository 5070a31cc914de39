#pragma once

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace trailhead::ui {

class DrawContext;

/// Anything drawn on the canvas with a colour (images, text). RGBA, 0 to 1. Header-only, so
/// that game code which only fades a graphic does not link the UI library. Main thread only.
class Graphic : public engine::Component {
 public:
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  /// Whether the pointer can hit this graphic (and so whether it blocks what lies below).
  bool raycastTarget = true;
  /// Multiplies `color`; buttons and sliders write it for their hover, press and disabled
  /// looks, so that game code keeps `color` for itself.
  glm::vec4 tint{1.0f};
  /// 0 to 1: how far the colour is pulled toward its own grey (the disabled look).
  float desaturation = 0.0f;

  /// The colour drawn, before the canvas groups' alpha: `color` × `tint`, desaturated.
  glm::vec4 drawColor() const {
    glm::vec4 result = color * tint;
    if (desaturation > 0.0f) {
      const float grey = 0.299f * result.r + 0.587f * result.g + 0.114f * result.b;
      const glm::vec3 mixed = glm::mix(glm::vec3(result), glm::vec3(grey), desaturation);
      result = glm::vec4(mixed, result.a);
    }
    return result;
  }

  /// Adds this graphic's geometry for its object's laid-out rect. The UI system calls it
  /// while it fills the overlay, main thread; the context is valid for the call only.
  virtual void Draw(DrawContext& /*context*/) {}
};

}  // namespace trailhead::ui
