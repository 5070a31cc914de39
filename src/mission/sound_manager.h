#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace trailhead::mission {

/// The game's two audio sources and its short clips. The first one to wake registers itself
/// and survives scene loads; a later copy removes its whole object. Main thread only.
class SoundManager : public engine::Component {
 public:
  inline static engine::Ref<SoundManager> instance;

  /// Authored: the music, and the source every effect clip plays on.
  engine::Ref<audio::AudioSource> bgAudioSource;
  engine::Ref<audio::AudioSource> soundsAudioSource;

  std::shared_ptr<const audio::AudioClip> buttonClickClip;
  std::shared_ptr<const audio::AudioClip> coinPickClip;
  std::shared_ptr<const audio::AudioClip> purchaseClip;
  std::shared_ptr<const audio::AudioClip> levelCompleteClip;
  std::shared_ptr<const audio::AudioClip> coinsCounting;
  std::shared_ptr<const audio::AudioClip> bipClip;
  std::shared_ptr<const audio::AudioClip> beepClip;
  std::shared_ptr<const audio::AudioClip> hitClip;
  std::shared_ptr<const audio::AudioClip> waterSplash;
  std::shared_ptr<const audio::AudioClip> chekpoint;

  /// Plays the clip once on the effects source, on top of whatever it plays.
  void PlayOneShotClip(const std::shared_ptr<const audio::AudioClip>& clip);
  /// Stops the effects source, cutting every clip it is playing.
  void StopOneShotClip();
  /// Volume of the effects source, 0 to 1.
  void SetSoundFx(float volume);
  /// Volume of the music source, 0 to 1.
  void SetMusicFx(float volume);

 protected:
  void Awake() override;
};

}  // namespace trailhead::mission
