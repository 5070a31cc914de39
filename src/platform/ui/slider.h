#pragma once

#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace trailhead::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between `minValue` and `maxValue` set by code or by pressing and dragging along
/// it. The fill rect's anchors follow the value (it grows from the start edge) and so do the
/// handle's; the pointer maps onto the handle's parent rect (else the fill's parent, else
/// the slider's own rect). Main thread only.
class Slider : public Selectable, public DragHandler {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  engine::Ref<RectTransform> fillRect;
  engine::Ref<RectTransform> handleRect;
  /// Raised with the new value whenever it changes, by code or by the pointer.
  engine::Event<float> onValueChanged;

  /// The value, within the current range (rounded when `wholeNumbers`).
  float value() const { return Constrain(value_); }
  /// Clamps (and rounds) the value; raises `onValueChanged` when the result differs.
  void SetValue(float newValue);
  /// The same without raising the event (restoring saved settings).
  void SetValueWithoutNotify(float newValue);
  /// 0 to 1 across the range.
  float normalizedValue() const;
  /// Sets the value at a fraction of the range, raising `onValueChanged` on a change.
  void SetNormalizedValue(float fraction);
  /// Moves the fill and handle anchors to the value now (it also happens every LateUpdate).
  void UpdateVisuals();

  /// Engine hook: keeps the visuals on the value.
  void LateUpdate() override;
  /// From the event system: pressing or dragging sets the value under the pointer.
  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  bool useDragThreshold() const override { return false; }

 private:
  float Constrain(float raw) const;
  void Set(float newValue, bool notify);
  void FollowPointer(const PointerEventData& data);
  const Rect* TrackRect() const;

  float value_ = 0.0f;
};

}  // namespace trailhead::ui
