#pragma once

#include <glm/glm.hpp>

namespace trailhead::engine {
class GameObject;
}

namespace trailhead::ui {

/// The pointer id of the mouse; touches use their finger ids (0 and up).
inline constexpr int MousePointerId = -1;

/// One pointer event. Positions and deltas are window pixels, origin top left, y down.
/// The object pointers are valid for the call only.
struct PointerEventData {
  int pointerId = MousePointerId;
  int button = 0;  // 0 left (or a touch), 1 right, 2 middle
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};  // motion since the previous frame
  glm::vec2 pressPosition{0.0f};
  engine::GameObject* pointerEnter = nullptr;  // the topmost object under the pointer
  engine::GameObject* pointerPress = nullptr;  // the object that took the press
  bool dragging = false;
};

// Components implement these to receive pointer events from the event system. An event
// goes to the first object from the hit object up through its parents with an enabled
// component implementing it, and to every such component of that object. Main thread.

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  /// The pointer went down on this object.
  virtual void OnPointerDown(PointerEventData& data) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  /// The pointer that went down on this object was released, wherever it is now.
  virtual void OnPointerUp(PointerEventData& data) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  /// Pressed and released on this same object.
  virtual void OnPointerClick(PointerEventData& data) = 0;
};

class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  /// The pointer moved onto this object.
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};

class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  /// The pointer left this object (or a touch ended on it).
  virtual void OnPointerExit(PointerEventData& data) = 0;
};

class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  /// The pointer pressed on this object moved far enough to start a drag.
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  /// Each frame the dragging pointer moved (the first time in the frame the drag began).
  virtual void OnDrag(PointerEventData& data) = 0;
  /// False: the drag starts at the press, without waiting for the drag threshold.
  virtual bool useDragThreshold() const { return true; }
};

class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  /// The dragging pointer was released (after its up and click events).
  virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace trailhead::ui
