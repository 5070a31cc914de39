#pragma once

#include "platform/engine/scene.h"

namespace trailhead::content {

struct BootChoices;

/// The first scene: every long-lived object, then (unless the caller goes elsewhere itself)
/// the loading screen that hands over to the menu.
void BuildBootScene(engine::Scene& scene, const BootChoices& choices);

}  // namespace trailhead::content
