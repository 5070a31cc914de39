#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/log.h"

namespace trailhead::audio {
namespace {

// Sources find the mixer of the engine they live in; more than one engine exists only in
// tests that nest them, so a short list suffices.
struct LiveSystem {
  const engine::Engine* engine;
  AudioSystem* system;
};

std::vector<LiveSystem>& LiveSystems() {
  static std::vector<LiveSystem> systems;
  return systems;
}

}  // namespace

AudioSystem::AudioSystem(engine::Engine& engine, Output output)
    : engine_(engine), mixer_(std::make_shared<Mixer>()) {
  if (output == Output::Device) device_ = AudioDevice::Open(mixer_);
  if (output == Output::Device && device_ == nullptr)
    engine::Log::Warning("audio: continuing with a null output");
  LiveSystems().push_back({&engine_, this});
}

AudioSystem::~AudioSystem() {
  device_.reset();
  std::erase_if(LiveSystems(), [this](const LiveSystem& live) { return live.system == this; });
}

AudioSystem* AudioSystem::Current() {
  engine::Engine* current = engine::Engine::Current();
  if (current == nullptr) return nullptr;
  const auto& systems = LiveSystems();
  // The newest system wins, so a test may put a fresh one over the game's.
  for (auto it = systems.rbegin(); it != systems.rend(); ++it) {
    if (it->engine == current) return it->system;
  }
  return nullptr;
}

std::string AudioSystem::outputName() const {
  return device_ != nullptr ? device_->driverName() : std::string("null");
}

void AudioSystem::BeginFrame() {
  if (device_ != nullptr) {
    device_->SetPaused(engine_.applicationPaused());
  } else if (!engine_.applicationPaused()) {
    // Whole frames only, carrying the remainder, so that long runs do not drift.
    pendingFrames_ += static_cast<double>(engine_.clock().unscaledDeltaTime) * Mixer::SampleRate;
    const double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    if (whole > 0.0) mixer_->Advance(static_cast<int>(whole));
  }
  mixer_->Collect();
}

}  // namespace trailhead::audio
