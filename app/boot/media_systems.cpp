#include "app/boot/media_systems.h"

#include <SDL2/SDL_events.h>

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input_system.h"
#include "platform/render/png_writer.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_system.h"

namespace trailhead::app {

MediaSystems::MediaSystems(engine::Engine& engine) : engine_(engine) {}

std::unique_ptr<MediaSystems> MediaSystems::Create(engine::Engine& engine, const Options& options,
                                                   std::string* error) {
  std::unique_ptr<MediaSystems> media(new MediaSystems(engine));
  if (!options.headless && !media->OpenWindow(options, error)) return nullptr;
  // Frame order: the input system pumps SDL first, so that the window sees this frame's
  // resize before it reads the size; the renderer draws after every component's LateUpdate.
  // Headless runs have no window and no device to pump, but the same UI layout and
  // hit-testing; tests and the bot write the input state directly.
  if (!options.headless) media->AddInputSystems(options);
  if (media->window_ != nullptr) {
    media->Add(media->window_.get());
    media->Add(media->renderer_.get());
  }
  media->AddAudioSystems(options);
  media->AddUiSystems(options);
  return media;
}

bool MediaSystems::OpenWindow(const Options& options, std::string* error) {
  render::WindowOptions windowOptions = render::WindowOptions::FromSettings(engine_.settings());
  windowOptions.unthrottled = options.fixedDt > 0.0;
  window_ = render::Window::Open(engine_, windowOptions, error);
  if (window_ == nullptr) return false;
  renderer_ = render::Renderer::Create(engine_, *window_, error);
  if (renderer_ == nullptr) {
    window_.reset();
    return false;
  }
  renderer_->SetCaptureFrames(!options.screenshot.empty());
  return true;
}

void MediaSystems::Add(engine::FrameSystem* system) {
  engine_.AddSystem(system);
  added_.push_back(system);
}

void MediaSystems::AddInputSystems(const Options&) {
  // A window needs the one SDL event pump; headless runs are left as the caller sets them up.
  if (window_ == nullptr) return;
  input_ = std::make_unique<input::InputSystem>(engine_);
  Add(input_.get());
  render::Window* window = window_.get();
  input_->AddListener([window](const SDL_Event& event) { window->HandleEvent(event); });
}

void MediaSystems::AddAudioSystems(const Options& options) {
  audio_ = std::make_unique<audio::AudioSystem>(engine_, options.headless
                                                             ? audio::AudioSystem::Output::Null
                                                             : audio::AudioSystem::Output::Device);
  Add(audio_.get());
}

void MediaSystems::AddUiSystems(const Options&) {
  // Headless runs lay the UI out and hit-test it too (tests and the bot click through it);
  // only drawing needs the renderer. The event system reads the input after the input system
  // has filled it this frame.
  events_ = std::make_unique<ui::EventSystem>(engine_);
  Add(events_.get());
  ui_ = std::make_unique<ui::UiSystem>(engine_);
  Add(ui_.get());
  if (renderer_ != nullptr) renderer_->AddOverlay(ui_.get());
}

MediaSystems::~MediaSystems() {
  if (renderer_ != nullptr && ui_ != nullptr) renderer_->RemoveOverlay(ui_.get());
  for (auto it = added_.rbegin(); it != added_.rend(); ++it) engine_.RemoveSystem(*it);
  ui_.reset();
  events_.reset();
  audio_.reset();
  renderer_.reset();
  input_.reset();
  window_.reset();
}

bool MediaSystems::WriteScreenshot(const std::string& path) {
  if (renderer_ == nullptr) {
    engine::Log::Warning("--screenshot " + path +
                         ": a headless run renders no frames, so no screenshot was written");
    return false;
  }
  const render::Image frame = renderer_->ReadLastFrame();
  std::string error;
  if (!render::WritePng(path, frame, &error)) {
    engine::Log::Error("--screenshot " + path + ": " + error);
    return false;
  }
  engine::Log::Info("screenshot written to " + path + " (" + std::to_string(frame.width) + "x" +
                    std::to_string(frame.height) + ")");
  return true;
}

}  // namespace trailhead::app
