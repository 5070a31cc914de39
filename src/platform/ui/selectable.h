#pragma once

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic.h"

namespace trailhead::ui {

/// The tints a selectable gives its target graphic in each state (they multiply its colour).
struct ColorBlock {
  glm::vec4 normal{1.0f};
  glm::vec4 highlighted{0.96f, 0.96f, 0.96f, 1.0f};
  glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabled{0.85f, 0.85f, 0.85f, 0.6f};
  /// How far a disabled target is pulled toward grey, 0 to 1.
  float disabledDesaturation = 0.85f;
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

/// How visible a disabled selectable's labels and icons stay.
inline constexpr float DisabledLabelAlpha = 0.45f;

/// The base of buttons and sliders: an interactable flag (also switched off by a canvas
/// group above) and a look per state, applied to the target graphic (by default the first
/// graphic of the same object) each frame. Main thread only.
class Selectable : public engine::Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
 public:
  bool interactable = true;
  engine::Ref<Graphic> targetGraphic;
  ColorBlock colors;

  /// Its own flag and every canvas group above it allow interaction.
  bool IsInteractable() const;
  /// Disabled, pressed, hovered or normal, in that order of precedence.
  SelectionState currentState() const;
  /// Writes the state's look to the target graphic now (it also happens every LateUpdate).
  void ApplyLook();

  /// Engine hooks: find the target graphic, keep its look current, reset it when disabled.
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;
  /// Pointer events (from the event system) move the state between normal, hover, press.
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;

 protected:
  bool pressed() const { return pressed_; }

 private:
  bool pressed_ = false;
  bool hovered_ = false;
};

}  // namespace trailhead::ui
