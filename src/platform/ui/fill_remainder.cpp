/*
 * Sets the remainder to one minus the clamped fill on enable and in every LateUpdate: 0.3 leaves
 * 0.7, and 1.2 leaves 0.
 */
#include "platform/ui/fill_remainder.h"

#include <algorithm>

namespace trailhead::ui {

void FillRemainder::OnEnable() { Sync(); }

void FillRemainder::LateUpdate() { Sync(); }

void FillRemainder::Sync() {
  if (fill && remainder) remainder->fillAmount = 1.0f - std::clamp(fill->fillAmount, 0.0f, 1.0f);
}

}  // namespace trailhead::ui
