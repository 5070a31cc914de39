/*
 * Turns each frame's input state into calls on the handlers of scene objects. Process handles the
 * touches and then the mouse, and takes each pointer through MoveTo, Press, Drag and Release as
 * its state requires. A Pointer record carries hover, press and drag from frame to frame, while
 * canvases_ holds a layout that the pointers share. Sending an event marks that layout stale, so
 * the next MoveTo lays out again. The mouse's record stays at the front of pointers_; touch
 * records are added behind it and erased when their finger ends or vanishes.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace trailhead::ui {
namespace {

// Returns a list gathered before any handler is called, so a handler that adds a component does
// not disturb the loop over components().
template <class Handler>
std::vector<Handler*> HandlersOn(const engine::GameObject& object) {
  std::vector<Handler*> handlers;
  for (const auto& owned : object.components()) {
    engine::Component* component = owned.get();
    if (component->destroyPending() || !component->isActiveAndEnabled()) continue;
    if (auto* handler = engine::ComponentAs<Handler>(component)) handlers.push_back(handler);
  }
  return handlers;
}

// The hit object or the nearest parent that handles the event.
template <class Handler>
engine::GameObject* FindHandlerObject(engine::GameObject* from) {
  for (engine::GameObject* at = from; at != nullptr; at = at->parent()) {
    if (!HandlersOn<Handler>(*at).empty()) return at;
  }
  return nullptr;
}

// Walks canvases and nodes from front to back, and the first match wins. The result is the object
// that stops the pointer, which need not handle any event itself; callers climb from it with
// FindHandlerObject.
engine::GameObject* HitTest(const std::vector<Canvas*>& backToFront, glm::vec2 point) {
  for (auto canvas = backToFront.rbegin(); canvas != backToFront.rend(); ++canvas) {
    const std::vector<UiNode>& nodes = (*canvas)->nodes();
    const std::vector<Graphic*>& graphics = (*canvas)->graphics();
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
      if (node->graphicCount == 0 || !node->blocksRaycasts) continue;
      // Under a mask the point must lie in the clip as well, so the masked-out part of a node
      // takes no hits.
      if (!node->pixels.Contains(point) || (node->clipped && !node->clip.Contains(point))) continue;
      if (!node->object->activeInHierarchy()) continue;
      for (std::uint32_t i = 0; i < node->graphicCount; ++i) {
        const Graphic* graphic = graphics[node->firstGraphic + i];
        if (graphic->raycastTarget && graphic->isActiveAndEnabled() && !graphic->destroyPending())
          return node->object;
      }
    }
  }
  return nullptr;
}

}  // namespace

EventSystem::EventSystem(engine::Engine& engine) : engine_(engine) {
  // The mouse's record, with the default id. ProcessMouse takes front() without a check, so this
  // entry has to stay.
  pointers_.push_back(Pointer{});
}

EventSystem* EventSystem::current() {
  engine::Engine* engine = engine::Engine::Current();
  return engine != nullptr ? engine->FindSystem<EventSystem>() : nullptr;
}

void EventSystem::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // enabled_ is already false here, so a handler that calls SetEnabled(false) again during the
  // cancelling returns at once.
  if (!enabled) CancelAll();
}

// Sends up, end-drag and exit events but no clicks, then drops the touch records. A finger or
// button still held when the system is enabled again counts as a new press.
void EventSystem::CancelAll() {
  for (Pointer& pointer : pointers_) {
    if (pointer.down) Release(pointer, false);
    UpdateHover(pointer, nullptr);
    pointer.over.Reset();
  }
  pointers_.resize(1);
}

// Lays out even when the cached layout is fresh, and leaves the result for the next MoveTo to use.
engine::GameObject* EventSystem::Raycast(glm::vec2 windowPixels) {
  const auto& window = engine_.display().window;
  canvases_ = Canvas::LayoutAll(engine_, {window.width, window.height});
  layoutStale_ = false;
  return HitTest(canvases_, windowPixels);
}

bool EventSystem::IsPointerOverUi() const {
  // A press counts even after the pointer has slid off its object, so a drag that leaves the UI
  // still holds game input back.
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [](const Pointer& p) { return p.over || (p.down && p.press); });
}

bool EventSystem::IsPointerOverUi(int pointerId) const {
  for (const Pointer& p : pointers_) {
    if (p.id == pointerId) return static_cast<bool>(p.over) || (p.down && p.press);
  }
  return false;
}

engine::GameObject* EventSystem::pressedObject(int pointerId) const {
  for (const Pointer& p : pointers_) {
    if (p.id == pointerId && p.down) return p.press.get();
  }
  return nullptr;
}

void EventSystem::Process() { Process(input::Input::state()); }

void EventSystem::Process(const input::InputState& state) {
  if (!enabled_) return;
  layoutStale_ = true;
  ProcessTouches(state);
  ProcessMouse(state);
}

EventSystem::Pointer* EventSystem::FindPointer(int id) {
  for (Pointer& pointer : pointers_) {
    if (pointer.id == id) return &pointer;
  }
  return nullptr;
}

// A snapshot of the record as it stands, so callers set or clear fields before or after this call
// depending on what the event should show. The button stays 0, as only the left button and touches
// come through here.
PointerEventData EventSystem::MakeData(const Pointer& pointer, glm::vec2 delta) const {
  PointerEventData data;
  data.pointerId = pointer.id;
  data.position = pointer.position;
  data.delta = delta;
  data.pressPosition = pointer.pressPosition;
  data.pointerEnter = pointer.over.get();
  data.pointerPress = pointer.press.get();
  data.dragging = pointer.dragging;
  return data;
}

// A null object sends nothing, so callers can pass a search result or an empty Ref without
// checking.
template <class Handler, class Call>
void EventSystem::Send(engine::GameObject* object, Call call) {
  if (object == nullptr) return;
  for (Handler* handler : HandlersOn<Handler>(*object)) call(*handler);
  // Handlers may move, hide or create UI: hit-test against a fresh layout from now on.
  layoutStale_ = true;
}

// With hover false it only refreshes what lies under the pointer, sending no enter or exit; the
// releases use that to judge the click against a current layout.
void EventSystem::MoveTo(Pointer& pointer, glm::vec2 position, bool hover) {
  pointer.position = position;
  if (layoutStale_) {
    const auto& window = engine_.display().window;
    canvases_ = Canvas::LayoutAll(engine_, {window.width, window.height});
    layoutStale_ = false;
  }
  pointer.over = HitTest(canvases_, position);
  // Hover is decided by enter handlers alone: an object that has only an exit handler is passed
  // over in the climb.
  if (hover) UpdateHover(pointer, FindHandlerObject<PointerEnterHandler>(pointer.over.get()));
}

void EventSystem::UpdateHover(Pointer& pointer, engine::GameObject* target) {
  if (pointer.hovered.get() == target) return;
  // MoveTo has already replaced `over`, so on a move both events name the new topmost object in
  // pointerEnter, even the exit.
  PointerEventData data = MakeData(pointer, glm::vec2(0.0f));
  Send<PointerExitHandler>(pointer.hovered.get(),
                           [&](PointerExitHandler& h) { h.OnPointerExit(data); });
  pointer.hovered = target;
  Send<PointerEnterHandler>(target, [&](PointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::Press(Pointer& pointer) {
  pointer.down = true;
  pointer.dragging = false;
  pointer.eligibleForClick = true;
  pointer.pressPosition = pointer.position;
  engine::GameObject* hit = pointer.over.get();
  engine::GameObject* press = FindHandlerObject<PointerDownHandler>(hit);
  // Stored before MakeData so that the down event names its own object in pointerPress.
  pointer.press = press;
  PointerEventData data = MakeData(pointer, glm::vec2(0.0f));
  Send<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(data); });
  // Something that only clicks still owns the press, so that the click rule can hold.
  if (press == nullptr) pointer.press = FindHandlerObject<PointerClickHandler>(hit);
  // Searched separately from the press: with a button inside a draggable list, the button takes
  // the press and the list the drag, and Drag settles which one keeps the pointer.
  pointer.drag = FindHandlerObject<DragHandler>(hit);
}

void EventSystem::Drag(Pointer& pointer, glm::vec2 delta) {
  engine::GameObject* drag = pointer.drag.get();
  if (drag == nullptr || delta == glm::vec2(0.0f)) return;
  if (!pointer.dragging) {
    const auto handlers = HandlersOn<DragHandler>(*drag);
    // One handler that wants the threshold imposes it on all the drag handlers of the object.
    const bool threshold = std::any_of(handlers.begin(), handlers.end(),
                                       [](const DragHandler* h) { return h->useDragThreshold(); });
    // Measured in a straight line from the press, not summed over frames: with a threshold of 10,
    // moves of 6 and then 5 pixels the same way begin the drag at 11, while 6 forth and 6 back do
    // not.
    if (threshold && glm::length(pointer.position - pointer.pressPosition) < dragThreshold) return;
    pointer.dragging = true;
    PointerEventData begin = MakeData(pointer, delta);
    Send<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(begin); });
    // A drag that another object owns takes the press away: no click at the release.
    if (engine::GameObject* press = pointer.press.get(); press != nullptr && press != drag) {
      PointerEventData up = MakeData(pointer, delta);
      Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(up); });
      // With the press cleared, Release sends no second up event. When press and drag are the same
      // object this branch is skipped, so a release over it can still click.
      pointer.press.Reset();
      pointer.eligibleForClick = false;
    }
  }
  PointerEventData data = MakeData(pointer, delta);
  Send<DragHandler>(pointer.drag.get(), [&](DragHandler& h) { h.OnDrag(data); });
}

// Sends up, then click, then end-drag, and clears the record last because each event is built from
// it. A drag that has begun gets its end event even when no click is allowed.
void EventSystem::Release(Pointer& pointer, bool allowClick) {
  PointerEventData data = MakeData(pointer, glm::vec2(0.0f));
  engine::GameObject* press = pointer.press.get();
  Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
  engine::GameObject* releasedOn = FindHandlerObject<PointerClickHandler>(pointer.over.get());
  // The pressed object must carry the click handler itself. If a child with only a down handler
  // took the press, releasedOn is its parent, the two differ and no click is sent.
  if (allowClick && pointer.eligibleForClick && press != nullptr && press == releasedOn) {
    PointerEventData click = MakeData(pointer, glm::vec2(0.0f));
    Send<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(click); });
  }
  if (pointer.dragging) {
    PointerEventData end = MakeData(pointer, glm::vec2(0.0f));
    end.dragging = false;
    Send<EndDragHandler>(pointer.drag.get(), [&](EndDragHandler& h) { h.OnEndDrag(end); });
  }
  pointer.down = false;
  pointer.dragging = false;
  pointer.eligibleForClick = false;
  pointer.press.Reset();
  pointer.drag.Reset();
}

bool EventSystem::IdleMouseNeedsNothing(const Pointer& mouse,
                                        const input::InputState& state) const {
  // Exact comparison is enough, because MoveTo copied mouse.position from state.pointer. A mouse
  // that is down is not idle, so its release is still noticed.
  const bool idle = !mouse.down && state.pointer == mouse.position && !state.buttonHeld[0] &&
                    !state.buttonPressed[0] && !state.buttonReleased[0];
  // Only the hover tint could change under a mouse that stays put, and headless nobody sees it.
  return idle && engine_.appInfo().headless && engine_.settings().optimisations();
}

void EventSystem::ProcessMouse(const input::InputState& state) {
  Pointer& mouse = pointers_.front();
  const bool touching = !state.touches.empty() || pointers_.size() > 1;
  // A mouse press already in progress is carried on to its release even while fingers are down.
  if (touching && !mouse.down) {
    UpdateHover(mouse, nullptr);
    mouse.over.Reset();
    return;
  }
  if (IdleMouseNeedsNothing(mouse, state)) return;
  const glm::vec2 delta = state.pointer - mouse.position;
  MoveTo(mouse, state.pointer, true);
  const bool held = state.buttonHeld[0];
  // A press and release inside one frame still clicks.
  const bool tap = state.buttonPressed[0] && state.buttonReleased[0] && !held;
  if (!mouse.down && (held || tap)) Press(mouse);
  // In the frame of the press the distance from pressPosition is 0, so a drag with a positive
  // threshold cannot begin yet; one without a threshold begins now if the mouse moved this frame.
  if (mouse.down) Drag(mouse, delta);
  // A tap gets here in the same frame as its Press. The hit test is repeated because press and
  // drag handlers may have moved or hidden what is under the pointer.
  if (mouse.down && !held) {
    MoveTo(mouse, state.pointer, false);
    Release(mouse, true);
  }
}

void EventSystem::ProcessTouches(const input::InputState& state) {
  for (const input::Touch& touch : state.touches) {
    Pointer* pointer = FindPointer(touch.fingerId);
    const bool ended =
        touch.phase == input::TouchPhase::Ended || touch.phase == input::TouchPhase::Canceled;
    if (pointer == nullptr) {
      if (ended) continue;  // already released, or never seen
      pointers_.push_back(Pointer{});
      pointer = &pointers_.back();
      pointer->id = touch.fingerId;
      MoveTo(*pointer, touch.position, true);
      Press(*pointer);
      continue;
    }
    // Taken before MoveTo overwrites the stored position.
    const glm::vec2 delta = touch.position - pointer->position;
    MoveTo(*pointer, touch.position, true);
    Drag(*pointer, delta);
    if (ended) {
      MoveTo(*pointer, touch.position, false);
      // A cancelled touch releases its press without a click.
      Release(*pointer, touch.phase == input::TouchPhase::Ended);
      UpdateHover(*pointer, nullptr);
      // Erasing here would shift the records during the loop, so the id becomes -2, which no
      // finger or the mouse uses.
      pointer->id = MousePointerId - 1;  // marks it for removal below
    }
  }
  // A finger that vanished without an end cancels its press.
  for (Pointer& pointer : pointers_) {
    // Skips the mouse (-1) and the touches already marked (-2), which have had their release.
    if (pointer.id < 0) continue;
    const bool present =
        std::any_of(state.touches.begin(), state.touches.end(),
                    [&](const input::Touch& t) { return t.fingerId == pointer.id; });
    if (!present) {
      Release(pointer, false);
      UpdateHover(pointer, nullptr);
      pointer.id = MousePointerId - 1;
    }
  }
  // Removes the records marked -2; the mouse at -1 is not below MousePointerId and stays.
  std::erase_if(pointers_, [](const Pointer& p) { return p.id < MousePointerId; });
}

}  // namespace trailhead::ui
