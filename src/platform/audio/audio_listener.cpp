#include "platform/audio/audio_listener.h"

#include <algorithm>

#include "platform/audio/audio_system.h"

namespace trailhead::audio {
namespace {

// Only for runs without an audio system, so that what the settings wrote reads back.
float& DetachedVolume() {
  static float volume = 1.0f;
  return volume;
}

}  // namespace

float AudioListener::volume() {
  if (AudioSystem* system = AudioSystem::Current()) return system->mixer().masterVolume();
  return DetachedVolume();
}

void AudioListener::SetVolume(float volume) {
  const float clamped = std::clamp(volume, 0.0f, 1.0f);
  if (AudioSystem* system = AudioSystem::Current()) {
    system->mixer().SetMasterVolume(clamped);
  } else {
    DetachedVolume() = clamped;
  }
}

}  // namespace trailhead::audio
