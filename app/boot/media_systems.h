#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/boot/options.h"

namespace trailhead::engine {
class Engine;
class FrameSystem;
}  // namespace trailhead::engine
namespace trailhead::render {
class Renderer;
class Window;
}  // namespace trailhead::render
namespace trailhead::ui {
class EventSystem;
class UiSystem;
}  // namespace trailhead::ui
namespace trailhead::audio {
class AudioSystem;
}
namespace trailhead::input {
class InputSystem;
}

namespace trailhead::app {

/// The game's window, renderer and the other systems that talk to the machine (input, audio,
/// UI), created after the engine is configured and before the first scene, added to the
/// engine's frame loop, and removed again when this goes. A windowed run gets the input
/// system (the one SDL event pump, forwarding to the window), the window, the renderer and
/// the UI system as the renderer's overlay. Headless runs get none of them: the scene
/// components still work, nothing is drawn. Main thread; the engine must outlive it.
class MediaSystems {
 public:
  /// Opens the window and the renderer unless `options.headless`. nullptr, with one line of
  /// reason in `error`, when no window can be opened (no display, no GL 3.3 / GLES 3.0); the
  /// caller then carries on headless.
  static std::unique_ptr<MediaSystems> Create(engine::Engine& engine, const Options& options,
                                              std::string* error);
  ~MediaSystems();
  MediaSystems(const MediaSystems&) = delete;
  MediaSystems& operator=(const MediaSystems&) = delete;

  /// Writes the last rendered frame as a PNG. Headless runs write nothing and say so in the
  /// log. Returns whether a file was written.
  bool WriteScreenshot(const std::string& path);

  /// The systems made for a windowed run; nullptr in headless runs.
  render::Window* window() const { return window_.get(); }
  render::Renderer* renderer() const { return renderer_.get(); }
  input::InputSystem* inputSystem() const { return input_.get(); }
  ui::UiSystem* uiSystem() const { return ui_.get(); }

 private:
  explicit MediaSystems(engine::Engine& engine);
  bool OpenWindow(const Options& options, std::string* error);
  void Add(engine::FrameSystem* system);
  // Where the other platform systems join. Frame order: input (the one SDL event pump), the
  // window and renderer, audio, UI.
  void AddInputSystems(const Options& options);
  void AddAudioSystems(const Options& options);
  void AddUiSystems(const Options& options);

  engine::Engine& engine_;
  std::unique_ptr<input::InputSystem> input_;
  std::unique_ptr<render::Window> window_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<audio::AudioSystem> audio_;
  std::unique_ptr<ui::EventSystem> events_;
  std::unique_ptr<ui::UiSystem> ui_;
  std::vector<engine::FrameSystem*> added_;  // in the order added; removed in reverse
};

}  // namespace trailhead::app
