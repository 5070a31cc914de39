#pragma once

#include "platform/engine/component.h"

namespace trailhead::ui {

/// Clips its object's subtree to its rect, both in drawing (a scissor rect in the draw
/// list) and in hit-testing. Masks nest by intersection. Main thread only.
class RectMask : public engine::Component {};

}  // namespace trailhead::ui
