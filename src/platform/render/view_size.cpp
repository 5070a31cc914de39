/*
 * Passes on the engine's view resolution as a glm vector, changing neither number.
 */
#include "platform/render/view_size.h"

namespace trailhead::render {

glm::ivec2 ViewSize(const engine::DisplayState& display) {
  const engine::Resolution view = engine::ViewResolution(display);
  return {view.width, view.height};
}

}  // namespace trailhead::render
