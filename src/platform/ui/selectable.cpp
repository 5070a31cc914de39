/*
 * Keeps the look of an interactive control in step with its state. Pointer events set two flags,
 * pressed and hovered; the state is worked out from them on demand, together with the interactable
 * checks, and is not stored. ApplyLook turns that state into tints, and it runs after each pointer
 * event as well as in LateUpdate, so a change to a flag or to a group above shows without any
 * notification.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/game_object.h"
#include "platform/ui/canvas_group.h"

namespace trailhead::ui {

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  for (const engine::GameObject* at = &gameObject(); at != nullptr; at = at->parent()) {
    const CanvasGroup* group = at->GetComponent<CanvasGroup>();
    if (group == nullptr || !group->enabled()) continue;
    if (!group->interactable) return false;
    // Tested after the group's own flag, so a group that ignores its parents can still switch off
    // what is below it.
    if (group->ignoreParentGroups) break;
  }
  return true;
}

SelectionState Selectable::currentState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // Leaving the control clears just the hover flag, so a press that slides off still shows as
  // pressed until release.
  if (pressed_) return SelectionState::Pressed;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ApplyLook() {
  // The graphic may be added after the button, so look again until there is one.
  if (targetGraphic == nullptr) targetGraphic = gameObject().GetComponent<Graphic>();
  Graphic* target = targetGraphic.get();
  if (target == nullptr) return;
  const SelectionState state = isActiveAndEnabled() ? currentState() : SelectionState::Normal;
  switch (state) {
    case SelectionState::Normal:
      target->tint = colors.normal;
      break;
    case SelectionState::Highlighted:
      target->tint = colors.highlighted;
      break;
    case SelectionState::Pressed:
      target->tint = colors.pressed;
      break;
    case SelectionState::Disabled:
      target->tint = colors.disabled;
      break;
  }
  target->desaturation = state == SelectionState::Disabled ? colors.disabledDesaturation : 0.0f;
  // The label fades with its button, or a dark disabled button would still read as live.
  const bool disabled = state == SelectionState::Disabled;
  for (Graphic* part : gameObject().GetComponentsInChildren<Graphic>(false)) {
    // The target has its state tint already. The other graphics get theirs overwritten on each
    // call, so a tint set on them elsewhere does not last.
    if (part == target) continue;
    part->tint = disabled ? glm::vec4(1.0f, 1.0f, 1.0f, DisabledLabelAlpha) : glm::vec4(1.0f);
  }
}

void Selectable::Awake() {
  if (targetGraphic == nullptr) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyLook(); }

void Selectable::LateUpdate() { ApplyLook(); }

void Selectable::OnDisable() {
  // Clears leftover flags, or the control could come back looking pressed when it is enabled
  // again.
  pressed_ = false;
  hovered_ = false;
  if (Graphic* target = targetGraphic.get()) {
    target->tint = colors.normal;
    target->desaturation = 0.0f;
  }
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button == 0 && IsInteractable()) pressed_ = true;
  ApplyLook();
}

void Selectable::OnPointerUp(PointerEventData& data) {
  // Release does not ask whether the control is interactable, so a press cannot stick when the
  // control is switched off while held.
  if (data.button == 0) pressed_ = false;
  ApplyLook();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  ApplyLook();
}

void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  ApplyLook();
}

}  // namespace trailhead::ui
