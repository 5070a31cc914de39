#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace trailhead::render::testing {

/// Points SDL at Mesa's offscreen driver before video starts, so that GL tests need no
/// display.
inline void UseOffscreenDriver() { ::setenv("SDL_VIDEODRIVER", "offscreen", 1); }

/// An engine with an offscreen window and a renderer in its frame loop. `ready()` is false
/// (with the reason in `error`) when no context could be made; tests then skip, or fail where GL is
/// required (tests/support/gl_gate.h).
struct OffscreenRenderer {
  explicit OffscreenRenderer(int width = 320, int height = 180, bool gles = false) {
    UseOffscreenDriver();
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.preferGles = gles;
    options.unthrottled = true;
    window = Window::Open(engine, options, &error);
    if (window == nullptr) return;
    renderer = Renderer::Create(engine, *window, &error);
    if (renderer == nullptr) return;
    renderer->SetCaptureFrames(true);
    engine.AddSystem(window.get());
    engine.AddSystem(renderer.get());
  }
  ~OffscreenRenderer() {
    engine.RemoveSystem(renderer.get());
    engine.RemoveSystem(window.get());
    renderer.reset();
    window.reset();
  }
  bool ready() const { return renderer != nullptr; }

  engine::Engine engine;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::string error;
};

/// The pixel at (x, y), top row first, as 0..255 RGBA.
inline glm::ivec4 PixelAt(const Image& image, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

}  // namespace trailhead::render::testing
