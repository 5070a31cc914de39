#pragma once

#include <optional>
#include <string_view>

#include <SDL2/SDL_scancode.h>

#include <glm/glm.hpp>

namespace trailhead::engine {
class GameObject;
}

namespace trailhead::ui {

// Drive the UI the way a player would, for tests and the headless harness: they write the
// mouse into `input::Input::state()` and run whole frames of the current engine (1/60 s
// each), so the event system's own hit-testing decides who gets the events. An event
// system must be added to the engine. Main thread only.

/// The centre of the object's rect in window pixels, laying out the canvases first;
/// nullopt when it is inactive or not on an active canvas.
std::optional<glm::vec2> ScreenCenter(engine::GameObject& object);
/// Presses (one frame) and releases (one more) at a window point.
void ClickAt(glm::vec2 windowPixels);
/// Clicks at the centre of the object's rect. Returns whether the press landed on the
/// object (or on its parent or a child): false, and a log line, when it is inactive, off
/// every canvas, or covered by something that takes the pointer (the cover then gets the
/// click, as it would for a player).
bool ClickObject(engine::GameObject& object);
/// ClickObject on the first active object with that name; false when there is none.
bool ClickByName(std::string_view name);
/// Presses at `from`, moves in `steps` frames to `to`, and releases there.
void Drag(glm::vec2 from, glm::vec2 to, int steps = 10);
/// Presses at `from` and moves in `steps` frames to `to`, keeping the pointer down (a thumb
/// that stays on a control); `Drag` without the release.
void Hold(glm::vec2 from, glm::vec2 to, int steps = 10);
/// Presses a key (one frame: down this frame and held) and releases it (one more frame).
void PressKey(SDL_Scancode key);

}  // namespace trailhead::ui
