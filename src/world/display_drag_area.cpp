/*
 * Passes the start and end of a UI drag on to the orbit camera, if one is set.
 */
#include "world/display_drag_area.h"

namespace trailhead::world {

void DisplayDragArea::OnBeginDrag(ui::PointerEventData& /*data*/) {
  if (orbit) orbit->OnBeginDrag();
}

void DisplayDragArea::OnDrag(ui::PointerEventData& /*data*/) {}

void DisplayDragArea::OnEndDrag(ui::PointerEventData& /*data*/) {
  if (orbit) orbit->OnEndrag();
}

}  // namespace trailhead::world
