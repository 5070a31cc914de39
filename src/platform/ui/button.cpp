/*
 * Raises onClick for clicks of button 0 while enabled and interactable.
 */
#include "platform/ui/button.h"

namespace trailhead::ui {

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace trailhead::ui
