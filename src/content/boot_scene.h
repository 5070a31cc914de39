#pragma once

#include "platform/engine/scene.h"

namespace trailhead::content {

struct BootChoices;

/// The first scene: every long-lived object, then the hand-over to the menu.
void BuildBootScene(engine::Scene& scene, const BootChoices& choices);

}  // namespace trailhead::content
