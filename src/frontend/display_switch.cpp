/*
 * Copies this component's enabled state onto a separate object, if one is set.
 */
#include "frontend/display_switch.h"

namespace trailhead::frontend {

void DisplaySwitch::OnEnable() {
  if (display) display->SetActive(true);
}

void DisplaySwitch::OnDisable() {
  if (display) display->SetActive(false);
}

}  // namespace trailhead::frontend
