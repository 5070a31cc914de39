#pragma once

#include <SDL2/SDL_audio.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"

namespace trailhead::audio {

/// An SDL2 output device whose callback pulls 48 kHz stereo float frames from a mixer. The
/// callback runs on SDL's audio thread and reaches the mixer only through the mixer's own
/// lock. Created and destroyed on the main thread.
class AudioDevice {
 public:
  /// Default size of one device buffer in frames (about 21 ms).
  static constexpr int DefaultBufferFrames = 1024;

  /// Opens the default output device, unpaused. Where that fails (no sound card: ALSA finds
  /// nothing) it falls back to SDL's "dummy" driver, which consumes frames at the real-time
  /// rate. Returns nullptr, with a warning logged, only when even that fails; the game then
  /// runs without a device. Main thread.
  static std::unique_ptr<AudioDevice> Open(std::shared_ptr<Mixer> mixer,
                                           int bufferFrames = DefaultBufferFrames);
  /// Closes the device (the callback has returned for good once this ends) and releases the
  /// SDL audio subsystem. Main thread.
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// The SDL driver in use ("pulseaudio", "alsa", "dummy", ...).
  const std::string& driverName() const { return driverName_; }
  /// True when the fallback driver is in use: frames are consumed but nothing is heard.
  bool isDummy() const { return driverName_ == "dummy"; }
  /// Frames per callback as the device granted them.
  int bufferFrames() const { return bufferFrames_; }
  /// Holds or resumes the callback (the application going to the background). Main thread.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

 private:
  enum class InitKind { None, Subsystem, Direct };
  explicit AudioDevice(std::shared_ptr<Mixer> mixer);
  bool TryOpen(int bufferFrames);
  static void SDLCALL Callback(void* userdata, Uint8* stream, int length);
  void Fill(Uint8* stream, int length);

  std::shared_ptr<Mixer> mixer_;
  std::vector<float> scratch_;  // sized at open; the callback never allocates
  SDL_AudioDeviceID device_ = 0;
  InitKind init_ = InitKind::None;
  std::string driverName_;
  int bufferFrames_ = 0;
  bool paused_ = false;
};

}  // namespace trailhead::audio
