#pragma once

#include <SDL2/SDL_events.h>

namespace trailhead::render {

/// Receives the SDL events of the one event pump (the input system's), so that nothing else
/// polls SDL. Main thread, during the frame's input polling.
class SdlEventListener {
 public:
  virtual ~SdlEventListener() = default;
  /// One event, in the order SDL delivered them.
  virtual void HandleEvent(const SDL_Event& event) = 0;
};

}  // namespace trailhead::render
