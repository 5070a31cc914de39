/*
 * Uses the stored mode as an index into the titles; the bounds check covers negative and too large
 * modes.
 */
#include "frontend/mode_title.h"

#include <cstddef>

#include "progress/player_prefs_handler.h"

namespace trailhead::frontend {

void ModeTitle::OnEnable() {
  const int mode = progress::PlayerPrefsHandler::CurrentMode();
  if (title && mode >= 0 && mode < static_cast<int>(titles.size()))
    title->text = titles[static_cast<std::size_t>(mode)];
}

}  // namespace trailhead::frontend
