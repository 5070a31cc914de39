#pragma once

#include <glm/glm.hpp>

#include "platform/engine/display.h"

namespace trailhead::render {

/// Pixel size of the 3D view before the quality level's scale: the window, or for a requested
/// rendering resolution the window's shape scaled to the request along the side where the
/// request is the larger share of the window (never above the window). A request made for a
/// screen of another shape (the desktop's native mode) so keeps its detail, "720 lines", and
/// the picture is never stretched. Any thread (pure).
glm::ivec2 ViewSize(const engine::DisplayState& display);

}  // namespace trailhead::render
