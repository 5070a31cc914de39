#pragma once

#include <SDL2/SDL_events.h>

namespace trailhead::input {

/// Something that wants the raw SDL events of the frame (the window: resize, close, F11).
/// The input system is the game's only event pump and hands every event it polls to its
/// listeners, after applying it to the input state. Main thread, at the start of the frame.
class EventListener {
 public:
  virtual ~EventListener() = default;
  /// One polled event; valid only during the call.
  virtual void HandleEvent(const SDL_Event& event) = 0;
};

}  // namespace trailhead::input
