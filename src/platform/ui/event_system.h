#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/ref.h"
#include "platform/ui/event_handlers.h"

namespace trailhead::input {
struct InputState;
}

namespace trailhead::ui {

class Canvas;

/// Turns the pointer and touches into UI events. One per engine, as a frame system rather
/// than a scene component: it lives across scene loads without being authored into every
/// scene, tests and the harness get it without building any object, and it runs at one
/// fixed point, the start of the frame, so the frame's Update already sees the frame's
/// clicks. Add it after the input system (`engine.AddSystem`) so that it reads this frame's
/// input; added before, it still sees every press and release, one frame late.
///
/// Each frame it lays out the active canvases for the window, hit-tests the topmost
/// raycast target under each pointer (higher sorting order first, then what is drawn later),
/// and sends enter/exit, down, up, click (pressed and released on the same object), and
/// begin-drag/drag/end-drag. A panel that is a raycast target stops the pointer, so what
/// lies beneath it gets nothing. The mouse (left button) is one pointer; each touch is
/// another, so several can press at once (pedals); while any touch is down the mouse is
/// ignored, so platforms that mirror touches as mouse events do not click twice.
/// Main thread only.
class EventSystem : public engine::FrameSystem {
 public:
  /// `engine` must outlive this; the owner adds it to and removes it from the engine.
  explicit EventSystem(engine::Engine& engine);

  /// The event system added to the current engine, or nullptr.
  static EventSystem* current();

  /// How far (window pixels) a pressed pointer must move before a drag begins.
  float dragThreshold = 10.0f;

  bool enabled() const { return enabled_; }
  /// Disabling cancels every press and drag in progress (no clicks) and ignores input.
  void SetEnabled(bool enabled);

  /// Frame hook, at the start of every frame: `Process()`.
  void BeginFrame() override { Process(); }
  /// Reads `input::Input::state()` and sends this frame's events.
  void Process();
  /// Processes a given input state (the same path, for callers that own one).
  void Process(const input::InputState& state);

  /// The topmost raycast target at a window point (pixels), after laying out every active
  /// canvas; nullptr over no UI. Valid until the end of the frame.
  engine::GameObject* Raycast(glm::vec2 windowPixels);
  /// Whether any pointer is over a raycast target or pressing one (keep game input off).
  bool IsPointerOverUi() const;
  /// The same for one pointer (MousePointerId or a finger id).
  bool IsPointerOverUi(int pointerId) const;
  /// The object a pointer's press went to, or nullptr.
  engine::GameObject* pressedObject(int pointerId = MousePointerId) const;

 private:
  struct Pointer {
    int id = MousePointerId;
    bool down = false;
    bool dragging = false;
    bool eligibleForClick = false;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    engine::Ref<engine::GameObject> over;
    engine::Ref<engine::GameObject> hovered;
    engine::Ref<engine::GameObject> press;
    engine::Ref<engine::GameObject> drag;
  };

  void ProcessMouse(const input::InputState& state);
  /// Headless (unless "/performance/optimisations" is false), a mouse that neither moved nor
  /// pressed since the last frame is not hit-tested again: the layout that would take is the
  /// biggest part of a frame's UI cost, and the hover it refreshes only tints.
  bool IdleMouseNeedsNothing(const Pointer& mouse, const input::InputState& state) const;
  void ProcessTouches(const input::InputState& state);
  Pointer* FindPointer(int id);
  PointerEventData MakeData(const Pointer& pointer, glm::vec2 delta) const;
  void MoveTo(Pointer& pointer, glm::vec2 position, bool hover);
  void Press(Pointer& pointer);
  void Drag(Pointer& pointer, glm::vec2 delta);
  void Release(Pointer& pointer, bool allowClick);
  void UpdateHover(Pointer& pointer, engine::GameObject* target);
  void CancelAll();
  template <class Handler, class Call>
  void Send(engine::GameObject* object, Call call);

  engine::Engine& engine_;
  std::vector<Pointer> pointers_;  // the mouse first, then touches
  std::vector<Canvas*> canvases_;
  bool layoutStale_ = true;
  bool enabled_ = true;
};

}  // namespace trailhead::ui
