#pragma once

#include <SDL2/SDL_video.h>

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/engine.h"
#include "platform/input/event_listener.h"

namespace trailhead::render {

/// How the window is opened.
struct WindowOptions {
  std::string title = "Trailhead";
  int width = 1280;  // window pixels
  int height = 720;
  bool fullScreen = false;
  bool preferGles = false;   // ask for GLES 3.0 first, then fall back to GL 3.3 core
  bool unthrottled = false;  // never wait for vertical sync (fixed-step runs)

  /// From the settings "/window/width", "/window/height", "/window/fullScreen" and
  /// "/render/gles"; the environment variable TRAILHEAD_GLES=1 also asks for GLES.
  static WindowOptions FromSettings(const engine::Settings& settings);
};

/// The SDL window and its GL context (GL 3.3 core, or GLES 3.0), kept in step with the
/// engine's display state: it writes the drawable size and the native mode, and applies the
/// full-screen, keep-awake and frame-rate requests at the start of each frame. It never polls
/// SDL itself; the event pump hands it every event. Main thread; the engine must outlive it.
class Window : public engine::FrameSystem, public input::EventListener {
 public:
  /// Opens the window and makes its context current. nullptr, with the reason in `error`,
  /// when no display or no GL 3.3 / GLES 3.0 context is available.
  static std::unique_ptr<Window> Open(engine::Engine& engine, const WindowOptions& options,
                                      std::string* error);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Resize, close (asks the engine to quit), F11 (full screen), focus and background changes
  /// (application pause).
  void HandleEvent(const SDL_Event& event) override;
  /// Applies the display requests and refreshes the drawable size.
  void BeginFrame() override;
  /// Shows the finished frame.
  void Present();

  /// Drawable size in pixels (may differ from the window's size on high-density screens).
  glm::ivec2 drawableSize() const;
  /// Whether the context is GLES 3 (else GL 3.3 core).
  bool gles() const { return gles_; }
  /// Whether the window covers the screen now.
  bool fullScreen() const { return fullScreen_; }
  /// "OpenGL ES 3.2 Mesa ..." or "4.5 (Core Profile) Mesa ...", for logs.
  const std::string& contextDescription() const { return description_; }
  /// The SDL window, for SDL calls the engine does not wrap. Lives as long as this.
  SDL_Window* sdlWindow() const { return window_; }

 private:
  Window(engine::Engine& engine, const WindowOptions& options);
  bool CreateContext(bool gles, std::string* error);
  void ApplyFullScreen(bool fullScreen);
  void ApplySwapInterval();
  void RefreshDrawableSize();

  engine::Engine& engine_;
  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool videoInitialised_ = false;
  bool gles_ = false;
  bool fullScreen_ = false;
  int keepAwake_ = -1;     // -1: not applied yet
  int swapInterval_ = -2;  // none applied yet
  std::string description_;
};

}  // namespace trailhead::render
