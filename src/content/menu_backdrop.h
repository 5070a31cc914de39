#pragma once

#include "platform/engine/game_object.h"

namespace trailhead::content {

/// The 3D scene behind the menu: a clearing in the jungle under its sky and sun, seen from low
/// down by the drifting "Main Camera", with the interface on its left, and a stepped pyramid
/// whose builder raises it again (M) or builds a fresh one (N). Returns the "Environment"
/// object that holds the ground, the props and the pyramid. Main thread, while the menu scene
/// is being built.
engine::GameObject& BuildMenuBackdrop();

}  // namespace trailhead::content
