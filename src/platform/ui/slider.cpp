/*
 * Holds a number in a range and keeps the fill and handle anchors in step with it. Code and
 * pointer input both end in Set, which constrains, stores, moves the visuals and then raises the
 * event. The pointer path first turns a window position into a fraction of the track. Reads
 * constrain the stored number again, so a changed range takes effect at once.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"

namespace trailhead::ui {

float Slider::Constrain(float raw) const {
  // The bounds may be given in either order, but std::clamp needs the lower one first.
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  float result = std::clamp(raw, lo, hi);
  if (wholeNumbers) result = std::round(result);
  return result;
}

void Slider::Set(float newValue, bool notify) {
  const float constrained = Constrain(newValue);
  // Compares constrained values: at the top of a 0 to 1 range, setting 5 gives 1 again and raises
  // nothing.
  const bool changed = constrained != value();
  value_ = constrained;
  UpdateVisuals();
  // Comes last, so a listener that reads the slider sees the new value and anchors.
  if (changed && notify) onValueChanged.Invoke(constrained);
}

void Slider::SetValue(float newValue) { Set(newValue, true); }

void Slider::SetValueWithoutNotify(float newValue) { Set(newValue, false); }

float Slider::normalizedValue() const {
  // Avoids dividing by zero. A range running from 10 down to 0 still works: 7.5 gives -2.5 / -10 =
  // 0.25.
  if (maxValue == minValue) return 0.0f;
  return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
  SetValue(std::lerp(minValue, maxValue, std::clamp(fraction, 0.0f, 1.0f)));
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (RectTransform* fill = fillRect.get()) {
    // Reversed directions grow from the far edge: at 0.25 the fill spans 0.75 to 1 and the handle
    // sits at 0.75. Anchors on the other axis are left alone.
    fill->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
    fill->anchorMax[axis] = reversed ? 1.0f : t;
  }
  if (RectTransform* handle = handleRect.get()) {
    const float at = reversed ? 1.0f - t : t;
    handle->anchorMin[axis] = at;
    handle->anchorMax[axis] = at;
  }
}

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  UpdateVisuals();
}

const Rect* Slider::TrackRect() const {
  for (const engine::Ref<RectTransform>& part : {handleRect, fillRect}) {
    const RectTransform* rect = part.get();
    // The parent is the track because the part itself moves with the value. A part whose parent
    // has no finished layout is passed over.
    if (rect == nullptr || rect->gameObject().parent() == nullptr) continue;
    if (const auto* track = rect->gameObject().parent()->GetComponent<RectTransform>();
        track != nullptr && track->laidOut())
      return &track->pixelRect();
  }
  const auto* own = gameObject().GetComponent<RectTransform>();
  return own != nullptr && own->laidOut() ? &own->pixelRect() : nullptr;
}

void Slider::FollowPointer(const PointerEventData& data) {
  if (data.button != 0 || !IsInteractable()) return;
  const Rect* track = TrackRect();
  if (track == nullptr || track->empty()) return;
  float t = 0.0f;
  switch (direction) {
    case SliderDirection::LeftToRight:
      t = (data.position.x - track->x) / track->width;
      break;
    case SliderDirection::RightToLeft:
      // For a track at x 100, 200 wide, a pointer at 150 gives (300 - 150) / 200 = 0.75. Positions
      // beyond the ends are clamped by SetNormalizedValue.
      t = (track->x + track->width - data.position.x) / track->width;
      break;
    case SliderDirection::BottomToTop:  // window y runs down
      t = (track->y + track->height - data.position.y) / track->height;
      break;
    case SliderDirection::TopToBottom:
      t = (data.position.y - track->y) / track->height;
      break;
  }
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  FollowPointer(data);
}

void Slider::OnDrag(PointerEventData& data) { FollowPointer(data); }

}  // namespace trailhead::ui
