#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/render/material.h"

namespace trailhead::world {

/// Scrolls a material's main texture, so that water drawn with it seems to flow. Scaled
/// time: a paused game holds the water still. Main thread only.
class WaterScroller final : public engine::Component {
 public:
  std::shared_ptr<render::Material> material;
  glm::vec2 speed{0.03f, 0.05f};  // texture repeats per second

  /// Engine hook, each frame: moves the texture on by this frame's share of `speed`.
  void Update() override;

 private:
  glm::vec2 offset_{0.0f};
};

}  // namespace trailhead::world
