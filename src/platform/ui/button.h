#pragma once

#include "platform/engine/event.h"
#include "platform/ui/selectable.h"

namespace trailhead::ui {

/// Raises `onClick` when pressed and released on it with the left button or a touch, while
/// interactable. Main thread only.
class Button : public Selectable, public PointerClickHandler {
 public:
  engine::Event<> onClick;

  /// From the event system: raises `onClick` when the click may count.
  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace trailhead::ui
