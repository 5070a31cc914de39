/*
 * Simulates mouse and keyboard input by writing the shared input state and then running engine
 * frames that read it. `Press`, `MoveTo` and `Release` each cost one frame, and clicks, drags and
 * holds are sequences of them. One-frame values (pressed, released, delta) are cleared after the
 * frame, while the pointer position and the held button persist between calls. After `Hold`, the
 * button therefore stays down until something releases it, such as the end of a later `ClickAt` or
 * `Drag`.
 */
#include "platform/ui/pointer_simulation.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"

namespace trailhead::ui {
namespace {

constexpr double FrameSeconds = 1.0 / 60.0;

// Without a current engine no frame runs, yet the callers still change the input state.
void RunFrame() {
  if (engine::Engine* engine = engine::Engine::Current()) engine->Frame(FrameSeconds);
}

void Press(glm::vec2 at) {
  input::InputState& state = input::Input::state();
  // The delta must be taken before the pointer is overwritten, or it would be zero.
  state.pointerDelta = at - state.pointer;
  state.pointer = at;
  state.buttonHeld[0] = true;
  state.buttonPressed[0] = true;
  state.buttonReleased[0] = false;
  RunFrame();
  state.buttonPressed[0] = false;
  state.pointerDelta = glm::vec2(0.0f);
}

void MoveTo(glm::vec2 at) {
  input::InputState& state = input::Input::state();
  state.pointerDelta = at - state.pointer;
  state.pointer = at;
  RunFrame();
  state.pointerDelta = glm::vec2(0.0f);
}

void Release(glm::vec2 at) {
  input::InputState& state = input::Input::state();
  state.pointerDelta = at - state.pointer;
  state.pointer = at;
  state.buttonHeld[0] = false;
  state.buttonReleased[0] = true;
  RunFrame();
  state.buttonReleased[0] = false;
  state.pointerDelta = glm::vec2(0.0f);
}

// Walks up from each object in turn, so a button and its label match in either order, but two
// siblings under one parent do not.
bool SameBranch(const engine::GameObject* a, const engine::GameObject* b) {
  for (const engine::GameObject* at = a; at != nullptr; at = at->parent()) {
    if (at == b) return true;
  }
  for (const engine::GameObject* at = b; at != nullptr; at = at->parent()) {
    if (at == a) return true;
  }
  return false;
}

}  // namespace

std::optional<glm::vec2> ScreenCenter(engine::GameObject& object) {
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr || !object.activeInHierarchy()) return std::nullopt;
  const auto& window = engine->display().window;
  for (Canvas* canvas : Canvas::LayoutAll(*engine, {window.width, window.height})) {
    for (const UiNode& node : canvas->nodes()) {
      if (node.object == &object) return node.pixels.center();
    }
  }
  return std::nullopt;
}

void ClickAt(glm::vec2 windowPixels) {
  Press(windowPixels);
  Release(windowPixels);
}

bool ClickObject(engine::GameObject& object) {
  EventSystem* events = EventSystem::current();
  if (events == nullptr) {
    engine::Log::Warning("cannot click " + object.name + ": the engine has no event system");
    return false;
  }
  const std::optional<glm::vec2> center = ScreenCenter(object);
  if (!center) {
    engine::Log::Warning("cannot click " + object.name + ": it is not on an active canvas");
    return false;
  }
  // The hit is tested and logged before the click, because the frames run by `ClickAt` can change
  // the scene. Only the stored bool is used afterwards.
  const engine::GameObject* hit = events->Raycast(*center);
  const bool onTarget = hit != nullptr && SameBranch(hit, &object);
  if (!onTarget) {
    engine::Log::Warning("click on " + object.name + " lands on " +
                         (hit != nullptr ? hit->name : std::string("nothing")));
  }
  ClickAt(*center);
  return onTarget;
}

bool ClickByName(std::string_view name) {
  engine::Engine* engine = engine::Engine::Current();
  engine::GameObject* object = engine != nullptr ? engine->FindObject(name) : nullptr;
  if (object == nullptr) {
    engine::Log::Warning("cannot click " + std::string(name) + ": no active object has that name");
    return false;
  }
  return ClickObject(*object);
}

void Drag(glm::vec2 from, glm::vec2 to, int steps) {
  // At least one step, which also keeps the division below from being by zero.
  steps = std::max(steps, 1);
  Press(from);
  // Counting from 1 makes the last fraction exactly 1: 0 to 100 in 4 steps visits 25, 50, 75 and
  // 100.
  for (int i = 1; i <= steps; ++i)
    MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
  Release(to);
}

void Hold(glm::vec2 from, glm::vec2 to, int steps) {
  steps = std::max(steps, 1);
  Press(from);
  for (int i = 1; i <= steps; ++i)
    MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
}

void PressKey(SDL_Scancode key) {
  const auto code = static_cast<std::size_t>(key);
  input::InputState& state = input::Input::state();
  // An out-of-range code does nothing and runs no frame; a negative one becomes a huge unsigned
  // value and is caught here too.
  if (code >= state.held.size()) return;
  state.held[code] = true;
  state.pressed[code] = true;
  RunFrame();
  // Down flags are cleared before the second frame, so that frame sees just the release.
  state.pressed[code] = false;
  state.held[code] = false;
  state.released[code] = true;
  RunFrame();
  state.released[code] = false;
}

}  // namespace trailhead::ui
