#pragma once

#include <string>

#include "platform/engine/game_object.h"

namespace trailhead::world {

/// Builds a low-poly policeman: a humanoid rig whose bones carry flat-shaded body parts
/// (dark-blue uniform, black shoes, skin-coloured head and hands, a peaked cap), and an
/// animator that walks by default, stands while the bool "idle" is set and falls once on the
/// trigger "isDead". Feet at the object's origin, facing +Z, `height` metres tall. Under
/// `parent` when given, else in the scene being built. Main thread only.
engine::GameObject& MakePoliceman(const std::string& name = "Policeman",
                                  engine::GameObject* parent = nullptr, float height = 1.75f);

}  // namespace trailhead::world
