/*
 * Keeps a source's settings locally and forwards them to a mixer that it joins only when something
 * is first played. Until then the setters just store values, which are handed over on joining. The
 * main clip's voice is tracked by id so that it can be restarted or looped apart from the
 * one-shots.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace trailhead::audio {

AudioSource::~AudioSource() {
  if (mixer_ != nullptr) mixer_->RemoveSource(source_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (mixer_ != nullptr) mixer_->SetSourceVolume(source_, volume_);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::clamp(pitch, 0.05f, 4.0f);
  if (mixer_ != nullptr) mixer_->SetSourcePitch(source_, pitch_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (mixer_ != nullptr && mainVoice_ != 0) mixer_->SetVoiceLoop(mainVoice_, loop_);
}

void AudioSource::Play() {
  if (clip_ == nullptr || !EnsureSource()) return;
  // Only the old main voice is stopped, because stopping the source would cut the one-shots too.
  if (mainVoice_ != 0) mixer_->StopVoice(mainVoice_);
  paused_ = false;
  mixer_->SetSourcePaused(source_, false);
  mainVoice_ = mixer_->Play(source_, clip_, 1.0f, loop_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (clip == nullptr || !EnsureSource()) return;
  mixer_->Play(source_, std::move(clip), volumeScale, false);
}

void AudioSource::Stop() {
  if (mixer_ != nullptr) mixer_->StopSource(source_);
  // The main voice was stopped with the rest, so its id is dropped and SetLoop no longer addresses
  // it.
  mainVoice_ = 0;
}

void AudioSource::Pause() {
  paused_ = true;
  if (mixer_ != nullptr) mixer_->SetSourcePaused(source_, true);
}

void AudioSource::UnPause() {
  paused_ = false;
  if (mixer_ != nullptr) mixer_->SetSourcePaused(source_, false);
}

bool AudioSource::isPlaying() const {
  return mixer_ != nullptr && mixer_->IsSourcePlaying(source_);
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_ != nullptr) Play();
}

void AudioSource::OnDisable() { Stop(); }

bool AudioSource::EnsureSource() {
  if (mixer_ != nullptr) return true;
  AudioSystem* system = AudioSystem::Current();
  if (system == nullptr) {
    // Logged once per source, though each later play looks for a system again.
    if (!warned_) engine::Log::Info("audio: no audio system; " + gameObject().name + " is silent");
    warned_ = true;
    return false;
  }
  // Sharing ownership keeps the mixer alive for the destructor's RemoveSource, even if the audio
  // system goes first.
  mixer_ = system->sharedMixer();
  source_ = mixer_->AddSource();
  mixer_->SetSourceVolume(source_, volume_);
  mixer_->SetSourcePitch(source_, pitch_);
  mixer_->SetSourcePaused(source_, paused_);
  return true;
}

}  // namespace trailhead::audio
