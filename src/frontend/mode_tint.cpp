/*
 * Uses the stored mode as an index into the colours; a negative or too large mode changes nothing.
 */
#include "frontend/mode_tint.h"

#include <cstddef>

#include "progress/player_prefs_handler.h"

namespace trailhead::frontend {

void ModeTint::OnEnable() {
  const int mode = progress::PlayerPrefsHandler::CurrentMode();
  if (image && mode >= 0 && mode < static_cast<int>(colors.size()))
    image->color = colors[static_cast<std::size_t>(mode)];
}

}  // namespace trailhead::frontend
