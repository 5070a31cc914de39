/*
 * Polls a reset key and refreshes a speed label each frame; a missing label leaves the key
 * working.
 */
#include "world/proving_hud.h"

#include <SDL2/SDL_scancode.h>

#include <cmath>
#include <string>

#include "platform/input/input.h"

namespace trailhead::world {

void ProvingHud::Update() {
  if (!car) return;
  if (input::Input::GetKeyDown(SDL_SCANCODE_R)) car->ResetUpright();
  // Rounds to the nearest whole number: 87.6 reads 88 km/h.
  if (speed) speed->text = std::to_string(std::lround(car->speedKmh())) + " km/h";
}

}  // namespace trailhead::world
