/*
 * Adds one fixed Z rotation step per frame, unscaled by time.
 */
#include "world/rotating_ui.h"

#include "platform/engine/transform.h"

namespace trailhead::world {

void RotatingUI::Update() { transform().Rotate({0.0f, 0.0f, rotationSpeed}); }

}  // namespace trailhead::world
