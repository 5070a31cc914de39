/*
 * Polls the button late in the frame and writes the badge and caption only where they differ from
 * the wanted state.
 */
#include "frontend/lock_badge.h"

namespace trailhead::frontend {

void LockBadge::LateUpdate() {
  if (!button || !badge) return;
  const bool locked = !button->interactable;
  if (badge->activeSelf() != locked) badge->SetActive(locked);
  if (locked && caption && !lockedCaption.empty() && caption->text != lockedCaption)
    caption->text = lockedCaption;
}

}  // namespace trailhead::frontend
