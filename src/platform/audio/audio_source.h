#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/engine/component.h"

namespace trailhead::audio {

/// Plays clips on its object: one main clip (`Play`, optionally looping) and any number of
/// one-shots on top (`PlayOneShot`). Volume and pitch apply to everything the source plays.
/// The source plays through the running engine's `AudioSystem`; with none it stays silent
/// (logged once) and reads as not playing. Main thread only.
class AudioSource : public engine::Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  /// The main clip; changing it does not touch what is playing, the next `Play` uses it.
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
  /// 0..1 (clamped); scales the main clip and every one-shot, at once.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  /// Playback speed and pitch factor, 0.05..4 (clamped), for every voice of the source.
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  /// Whether the main clip loops; applies to the one playing now too.
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  /// When set, the main clip starts each time the source becomes enabled on an active object.
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

  /// (Re)starts the main clip from its beginning and lifts a pause; one-shots go on.
  void Play();
  /// Plays `clip` once on top of whatever the source is playing, at volume × volumeScale.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  /// Cuts every clip of this source at once, one-shots included.
  void Stop();
  /// Holds every voice of the source where it is; `UnPause` continues from there.
  void Pause();
  void UnPause();
  /// True while any clip of the source (main or one-shot) is sounding; false while paused.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }

  /// Starts the main clip when playOnAwake is set.
  void OnEnable() override;
  /// A disabled or deactivated source stops, as engines do.
  void OnDisable() override;

 private:
  bool EnsureSource();

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool playOnAwake_ = true;
  bool paused_ = false;
  bool warned_ = false;
  std::shared_ptr<Mixer> mixer_;
  SourceId source_ = 0;
  VoiceId mainVoice_ = 0;
};

}  // namespace trailhead::audio
