#include "platform/audio/audio_device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/engine/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace trailhead::audio {
namespace {

std::string SdlError() {
  const char* error = SDL_GetError();
  return error != nullptr && *error != '\0' ? error : "unknown error";
}

// ALSA with no sound card prints a page of errors on stderr when asked to open "default";
// the kernel's card list answers the same question quietly.
bool AlsaHasNoCard() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (const char* driver = SDL_GetCurrentAudioDriver();
      driver == nullptr || std::strcmp(driver, "alsa") != 0)
    return false;
  std::ifstream cards("/proc/asound/cards");
  std::string line;
  return !cards || !std::getline(cards, line) || line.find("no soundcards") != std::string::npos;
#else
  return false;
#endif
}

#ifdef __EMSCRIPTEN__
// clang-format off
// The page can tell that Web Audio pulls the mixer, and whether anything is audible: the
// browser runs this callback on the page's one thread, between frames.
EM_JS(void, ReportPulled, (double peak), {
  const audio = Module.trailheadAudio || (Module.trailheadAudio = { callbacks: 0, peak: 0 });
  audio.callbacks += 1;
  audio.peak = Math.max(audio.peak, peak);
});
// clang-format on
#endif

}  // namespace

AudioDevice::AudioDevice(std::shared_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}

std::unique_ptr<AudioDevice> AudioDevice::Open(std::shared_ptr<Mixer> mixer, int bufferFrames) {
  std::unique_ptr<AudioDevice> device(new AudioDevice(std::move(mixer)));
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    device->init_ = InitKind::Subsystem;
    if (AlsaHasNoCard()) {
      engine::Log::Warning("audio: ALSA finds no sound card; using the dummy driver");
    } else if (device->TryOpen(bufferFrames)) {
      return device;
    } else {
      engine::Log::Warning("audio: no output device (" + SdlError() + "); using the dummy driver");
    }
  } else {
    engine::Log::Warning("audio: SDL audio unavailable (" + SdlError() +
                         "); trying the dummy driver");
  }
  // SDL_AudioInit replaces whichever driver is loaded; it does not count toward the
  // subsystem, so a direct init is undone with SDL_AudioQuit.
  if (SDL_AudioInit("dummy") == 0) {
    if (device->init_ == InitKind::None) device->init_ = InitKind::Direct;
    if (device->TryOpen(bufferFrames)) return device;
  }
  engine::Log::Warning("audio: the dummy driver failed too (" + SdlError() +
                       "); running without sound");
  return nullptr;
}

AudioDevice::~AudioDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (init_ == InitKind::Subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (init_ == InitKind::Direct) SDL_AudioQuit();
}

bool AudioDevice::TryOpen(int bufferFrames) {
  SDL_AudioSpec wanted{};
  wanted.freq = Mixer::SampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = Mixer::Channels;
  wanted.samples = static_cast<Uint16>(std::clamp(bufferFrames, 64, 8192));
  wanted.callback = &AudioDevice::Callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the hardware wants, so the mixer always
  // produces 48 kHz stereo float.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) return false;
  bufferFrames_ = obtained.samples;
  scratch_.assign(static_cast<std::size_t>(bufferFrames_) * Mixer::Channels, 0.0f);
  const char* driver = SDL_GetCurrentAudioDriver();
  driverName_ = driver != nullptr ? driver : "unknown";
  engine::Log::Info("audio: " + driverName_ + " device open, " + std::to_string(bufferFrames_) +
                    " frames per buffer");
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioDevice::SetPaused(bool paused) {
  if (paused == paused_ || device_ == 0) return;
  paused_ = paused;
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SDLCALL AudioDevice::Callback(void* userdata, Uint8* stream, int length) {
  static_cast<AudioDevice*>(userdata)->Fill(stream, length);
}

void AudioDevice::Fill(Uint8* stream, int length) {
  // Mixing into our own float buffer and copying out keeps the stream's alignment out of
  // the question.
  const int frameBytes = static_cast<int>(sizeof(float)) * Mixer::Channels;
  const int capacity = static_cast<int>(scratch_.size()) / Mixer::Channels;
  int remaining = length / frameBytes;
  while (remaining > 0 && capacity > 0) {
    const int frames = std::min(remaining, capacity);
    mixer_->Mix(scratch_.data(), frames);
    const auto bytes = static_cast<std::size_t>(frames) * static_cast<std::size_t>(frameBytes);
    std::memcpy(stream, scratch_.data(), bytes);
    stream += bytes;
    remaining -= frames;
  }
#ifdef __EMSCRIPTEN__
  // The last chunk mixed, which is the whole buffer unless the browser asked for more.
  float peak = 0.0f;
  for (const float sample : scratch_) peak = std::max(peak, std::fabs(sample));
  ReportPulled(peak);
#endif
}

}  // namespace trailhead::audio
