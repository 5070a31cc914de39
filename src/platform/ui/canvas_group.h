#pragma once

#include "platform/engine/component.h"

namespace trailhead::ui {

/// Fades, disables or lets clicks through a whole subtree at once (a panel sliding in, a
/// screen that must not take input during a transition). Main thread only.
class CanvasGroup : public engine::Component {
 public:
  /// Multiplies the alpha of every graphic below, 0 to 1.
  float alpha = 1.0f;
  /// False: every button and slider below reads as not interactable (greyed, no clicks).
  bool interactable = true;
  /// False: the pointer passes through every graphic below.
  bool blocksRaycasts = true;
  /// True: the groups above this one do not apply below it.
  bool ignoreParentGroups = false;
};

}  // namespace trailhead::ui
