/*
 * Opens the SDL window with its GL context and keeps it in step with the engine's DisplayState.
 * Window::Open tries the preferred kind of context, then the other, and publishes what it learns
 * about the screen. After that, BeginFrame applies what the game has asked for in DisplayState
 * before drawing, and Present shows the result. HandleEvent turns SDL events into quit, pause,
 * size and full screen changes. The window's own copies of the applied state let these paths call
 * SDL only when something differs.
 */
#include "platform/render/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/engine/log.h"
#include "platform/render/graphics_memory.h"

namespace trailhead::render {
namespace {

// The frame rate at which the game asks for no vertical sync at all.
constexpr int UncappedFrameRate = 300;

// glGetString returns null on an error, such as no current context, and a std::string must not be
// built from null.
std::string GlString(GLenum name) {
  const auto* text = glGetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// A variable that is set but empty counts as not set.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Without any of these SDL can only fail, and its X11 and Wayland probes print their own
// complaints first; saying it once here keeps the fallback to a single line.
bool DesktopDisplayReachable() {
#if defined(__linux__) && !defined(__ANDROID__)
  // SDL_VIDEODRIVER counts as well, because it can name a driver that needs no display server,
  // such as SDL's dummy one.
  return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER");
#else
  // Elsewhere there is no such variable to look at, so SDL_InitSubSystem gives the verdict.
  return true;
#endif
}

#if defined(__SANITIZE_ADDRESS__)
// The GL driver keeps allocations reachable only from its own globals. When SDL unloads it
// at the end, the leak checker can no longer see those references and reports them; keeping
// the driver mapped for the life of the process leaves only real leaks in the report.
void PinLoadedGlDrivers() {
  // Paths are gathered first and opened after the walk, so the loader's list of libraries is not
  // worked on while it is being read.
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        const std::string_view path = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (path.find("_dri.so") != std::string_view::npos ||
            path.find("libgallium") != std::string_view::npos) {
          static_cast<std::vector<std::string>*>(out)->emplace_back(path);
        }
        // Any other value would end the walk before the remaining libraries are seen.
        return 0;
      },
      &drivers);
  // RTLD_NOLOAD loads nothing new; together with RTLD_NODELETE it only marks a library that is
  // already mapped as one to keep. The handles are dropped on purpose.
  for (const std::string& driver : drivers)
    dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void PinLoadedGlDrivers() {}
#endif

// Only the exact value "1" counts. Set runs first, so the string_view is not built from a null
// pointer.
bool EnvironmentAsksForGles() {
  return Set("TRAILHEAD_GLES") && std::string_view(std::getenv("TRAILHEAD_GLES")) == "1";
}

}  // namespace

// Sizes of zero or below become 1. The environment can switch GLES on but not off, as the two
// sources are joined with "or".
WindowOptions WindowOptions::FromSettings(const engine::Settings& settings) {
  WindowOptions options;
  options.width = std::max(1, settings.GetInt("/window/width", options.width));
  options.height = std::max(1, settings.GetInt("/window/height", options.height));
  options.fullScreen = settings.GetBool("/window/fullScreen", false);
  options.preferGles = settings.GetBool("/render/gles", false) || EnvironmentAsksForGles();
  return options;
}

Window::Window(engine::Engine& engine, const WindowOptions& options)
    : engine_(engine), options_(options) {}

// `error` must point to a string, since failures write to it unchecked. Each early return destroys
// the half-built window, whose destructor undoes just the steps that were reached.
std::unique_ptr<Window> Window::Open(engine::Engine& engine, const WindowOptions& options,
                                     std::string* error) {
  std::unique_ptr<Window> window(new Window(engine, options));
  if (!DesktopDisplayReachable()) {
    *error = "neither DISPLAY nor WAYLAND_DISPLAY is set, and no SDL_VIDEODRIVER is asked for";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    return nullptr;
  }
  // Set only once SDL has started, so that the destructor's SDL_QuitSubSystem matches a successful
  // start.
  window->videoInitialised_ = true;
  std::string firstError;
  // With preferGles false this tries GL 3.3 core, then GLES 3.0. The first reason is kept so that
  // either outcome, a warning or a failure, can report it.
  if (!window->CreateContext(options.preferGles, &firstError)) {
    std::string secondError;
    if (!window->CreateContext(!options.preferGles, &secondError)) {
      *error = "no GL 3.3 core or GLES 3.0 context: " + firstError + "; " + secondError;
      return nullptr;
    }
    engine::Log::Warning("window: " + std::string(options.preferGles ? "GLES 3.0" : "GL 3.3 core") +
                         " unavailable (" + firstError + "), using the other");
  }
  window->description_ = GlString(GL_VERSION) + " (" + GlString(GL_RENDERER) + ")";
  // Has to follow context creation: by then SDL has loaded the driver, and only loaded libraries
  // can be pinned.
  PinLoadedGlDrivers();

  engine::DisplayState& display = engine.display();
  SDL_DisplayMode mode{};
  // SDL answers with a negative index on failure; the first display is used then.
  const int displayIndex = std::max(0, SDL_GetWindowDisplayIndex(window->window_));
  // When the query fails, `native` keeps the value it had.
  if (SDL_GetDesktopDisplayMode(displayIndex, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    display.native = {mode.w, mode.h};
  }
  if (const int megabytes = QueryGraphicsMemoryMB(); megabytes > 0) {
    display.graphicsMemoryMB = megabytes;
  }
  // Both copies get the same value, otherwise the first BeginFrame would see a difference and
  // switch modes.
  window->fullScreen_ = options.fullScreen;
  display.fullScreen = options.fullScreen;
  // Comes before the log line below, which prints the size stored here.
  window->RefreshDrawableSize();
  window->ApplySwapInterval();
  engine::Log::Info("window " + std::to_string(display.window.width) + "x" +
                    std::to_string(display.window.height) + ", " + window->description_);
  return window;
}

// Makes a window and context of one kind, or leaves neither behind, so that Open can call it
// again. SDL reads the attributes when it creates the window, so they are set first; the reset
// drops those of an earlier attempt.
bool Window::CreateContext(bool gles, std::string* error) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // A 3D view at the window's own size without MSAA is drawn straight into the window,
  // which needs a depth buffer of its own for that.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // This mode covers the desktop at its current resolution instead of switching the screen's mode.
  if (options_.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options_.width, options_.height, flags);
  if (window_ == nullptr) {
    *error = SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    *error = SDL_GetError();
    // The next attempt needs a window made with other attributes, so this one goes. Clearing the
    // pointer keeps the destructor from destroying it twice.
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  gles_ = gles;
  return true;
}

// Undoes the steps in reverse: the context goes before its window, and the video subsystem last.
// The screen saver is switched back on only if it was last switched off here.
Window::~Window() {
  if (keepAwake_ == 1) SDL_EnableScreenSaver();
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      engine_.RequestQuit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      engine_.SetApplicationPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      engine_.SetApplicationPaused(false);
      break;
    case SDL_KEYDOWN:
      // Holding the key sends repeats, which would flip the mode back and forth.
      if (event.key.keysym.scancode == SDL_SCANCODE_F11 && event.key.repeat == 0) {
        // DisplayState is written first because ApplyFullScreen changes fullScreen_. From
        // windowed, both receive true, and the next BeginFrame finds nothing to do.
        engine_.display().fullScreen = !fullScreen_;
        ApplyFullScreen(!fullScreen_);
      }
      break;
    case SDL_WINDOWEVENT:
      // Events for another window must not resize, pause or quit this one.
      if (window_ == nullptr || event.window.windowID != SDL_GetWindowID(window_)) break;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          RefreshDrawableSize();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          engine_.RequestQuit();
          break;
        // Losing focus pauses the application just as going to the background does.
        case SDL_WINDOWEVENT_FOCUS_LOST:
          engine_.SetApplicationPaused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          engine_.SetApplicationPaused(false);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

// Call before drawing the frame: it may change the window's size, and the size is read last so
// that it reflects a mode switch made here.
void Window::BeginFrame() {
  engine::DisplayState& display = engine_.display();
  if (display.fullScreen != fullScreen_) ApplyFullScreen(display.fullScreen);
  // SDL is called only when the wish changes, not on each frame.
  if (const int awake = display.keepAwake ? 1 : 0; awake != keepAwake_) {
    if (awake == 1) {
      SDL_DisableScreenSaver();
    } else {
      SDL_EnableScreenSaver();
    }
    keepAwake_ = awake;
  }
  ApplySwapInterval();
  RefreshDrawableSize();
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

// Measured in pixels, which on a high-density screen exceed the window's own units: 1280 × 720 at
// scale 2 gives 2560 × 1440. At least 1 each way, so ratios of the size do not divide by zero.
glm::ivec2 Window::drawableSize() const {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  return {std::max(1, width), std::max(1, height)};
}

void Window::ApplyFullScreen(bool fullScreen) {
  if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    engine::Log::Warning(std::string("window: full screen change failed: ") + SDL_GetError());
  }
  // Records the request even when SDL refused it; otherwise BeginFrame would try again, and warn,
  // on every frame.
  fullScreen_ = fullScreen;
  RefreshDrawableSize();
}

// Vertical sync goes off for the unthrottled option or a target of exactly 300; a target of 60 or
// 299 keeps it on.
void Window::ApplySwapInterval() {
  const bool uncapped =
      options_.unthrottled || engine_.clock().targetFrameRate == UncappedFrameRate;
  const int wanted = uncapped ? 0 : 1;
  if (wanted == swapInterval_) return;
  // Stored without looking at SDL's answer, so a driver that refuses is not asked again each
  // frame.
  swapInterval_ = wanted;
  // Drivers without swap control simply keep their own pacing.
  SDL_GL_SetSwapInterval(wanted);
}

// Publishes the size in DisplayState, where code without access to the window can read it.
void Window::RefreshDrawableSize() {
  const glm::ivec2 size = drawableSize();
  engine_.display().window = {size.x, size.y};
}

}  // namespace trailhead::render
