#pragma once

#include "content/level_definition.h"
#include "platform/engine/game_object.h"

namespace trailhead::physics {
class TerrainData;
}

namespace trailhead::content {

/// Builds the cargo group under `parent`: each piece with its model, a solid box, a trigger
/// volume reaching down into the bed (off until loaded) and `mission::ItemScript`; parked as
/// kinematic bodies beside the start, with the `mission::CargoLoader` that loads them.
engine::GameObject& BuildCargo(const LevelCargo& cargo, engine::GameObject& parent,
                               engine::GameObject& startPos, const physics::TerrainData& terrain);

}  // namespace trailhead::content
