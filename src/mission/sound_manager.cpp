/*
 * Routes menu sounds and mission clips to one effects source and sets the volume of effects and
 * music separately. The first component to wake becomes the shared instance and registers the menu
 * callback, which looks that instance up again on each sound. Volume changes and stops do nothing
 * when their source is unset.
 */
#include "mission/sound_manager.h"

#include "frontend/ui_sounds.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace trailhead::mission {
namespace {

// The menus' sounds, played by whichever sound manager is the instance at the time.
void PlayUiSound(frontend::UiSound sound) {
  SoundManager* sounds = SoundManager::instance.get();
  if (sounds == nullptr) return;
  sounds->PlayOneShotClip(sound == frontend::UiSound::Purchase ? sounds->purchaseClip
                                                               : sounds->buttonClickClip);
}

}  // namespace

void SoundManager::Awake() {
  engine::Engine* engine = engine::Engine::Current();
  if (!instance) {
    instance.Reset(this);
    frontend::UiSounds::Register(&PlayUiSound);
  } else if (instance.get() != this) {
    // A second copy destroys its whole object, not just this component, and leaves the registered
    // instance in place.
    engine->Destroy(gameObject());
  }
  engine->DontDestroyOnLoad(gameObject());
}

void SoundManager::PlayOneShotClip(const std::shared_ptr<const audio::AudioClip>& clip) {
  // A missing source or clip is logged and the sound dropped, so callers need no check of their
  // own.
  if (!soundsAudioSource || clip == nullptr) {
    engine::Log::Error("SoundManager: no effects source or no clip to play");
    return;
  }
  soundsAudioSource->PlayOneShot(clip);
}

void SoundManager::StopOneShotClip() {
  if (soundsAudioSource) soundsAudioSource->Stop();
}

void SoundManager::SetSoundFx(float volume) {
  if (soundsAudioSource) soundsAudioSource->SetVolume(volume);
}

void SoundManager::SetMusicFx(float volume) {
  if (bgAudioSource) bgAudioSource->SetVolume(volume);
}

}  // namespace trailhead::mission
