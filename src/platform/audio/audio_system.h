#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"
#include "platform/engine/engine.h"

namespace trailhead::audio {

/// The game's audio: one mixer and its output, driven by the frame loop. Audio sources and
/// the listener's master volume reach it through `AudioSystem::Current()`.
///
/// Outputs:
/// - `Device`: an SDL device (a real one, or SDL's dummy driver where there is no sound
///   card); SDL's audio thread pulls frames from the mixer in real time.
/// - `Null`: no SDL at all (headless runs). Each frame moves the voices on by the frame's
///   real delta, so a clip ends after its length in frame time and `isPlaying()` turns false
///   just as it would with a device.
///
/// The owner keeps it alive, adds it with `engine.AddSystem(&audio)` and removes it before
/// destroying it. Main thread only.
class AudioSystem : public engine::FrameSystem {
 public:
  enum class Output { Device, Null };

  /// Opens the output at once; a device that cannot be opened leaves a null output (logged),
  /// never an error.
  AudioSystem(engine::Engine& engine, Output output);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// The system made for the running engine (`engine::Engine::Current()`), or nullptr.
  static AudioSystem* Current();

  /// The mixer every source of this engine plays into; lives as long as the system.
  Mixer& mixer() { return *mixer_; }
  /// Sources hold the mixer through this, so it outlives the system if they do.
  const std::shared_ptr<Mixer>& sharedMixer() const { return mixer_; }
  /// The SDL device, or nullptr for a null output.
  AudioDevice* device() const { return device_.get(); }
  /// "null", or the SDL driver's name ("dummy" without a sound card).
  std::string outputName() const;
  /// False for an output nobody hears: the null output and SDL's dummy driver.
  bool audible() const { return device_ != nullptr && !device_->isDummy(); }

  /// Null output: moves the voices on by the frame's unscaled delta. Every output: follows
  /// the application's pause and releases finished voices.
  void BeginFrame() override;

 private:
  engine::Engine& engine_;
  std::shared_ptr<Mixer> mixer_;
  std::unique_ptr<AudioDevice> device_;
  double pendingFrames_ = 0.0;
};

}  // namespace trailhead::audio
