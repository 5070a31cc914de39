#pragma once

#include <filesystem>

#include "platform/engine/game_object.h"

namespace trailhead::content {

/// The 3D scene behind the menu: a clearing in the jungle under its sky and sun, seen from low
/// down by the drifting "Main Camera", with the interface on its left, and a stepped pyramid
/// whose builder raises it again (M) or builds a fresh one (N), and the player's current jeep
/// (of the vehicles under `contentDir`) parked on the track. Returns the "Environment" object
/// that holds the ground, the props, the jeep and the pyramid. Main thread, while the menu
/// scene is being built.
engine::GameObject& BuildMenuBackdrop(const std::filesystem::path& contentDir);

}  // namespace trailhead::content
