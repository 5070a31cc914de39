#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace trailhead::audio {

using SourceId = std::uint32_t;  // 0: no source
using VoiceId = std::uint64_t;   // 0: no voice; ids are never reused

/// Mixes the playing voices into interleaved stereo float frames at 48 kHz. Voices belong to
/// sources; a source has a volume, a pitch and a paused flag that apply to all its voices.
/// After the sum, the master volume applies and a soft limiter keeps every sample inside
/// -1..1 (linear up to 0.8, a tanh knee above).
///
/// Thread safety: every operation takes the mixer's own lock, so the main thread may start
/// and stop voices while the audio thread mixes. `Mix` never allocates and never frees a
/// clip: finished voices are released by `Collect` on the main thread.
class Mixer {
 public:
  static constexpr int SampleRate = AudioClip::SampleRate;
  static constexpr int Channels = 2;
  /// Voices alive at once; a new one past this replaces the oldest one-shot.
  static constexpr int MaxVoices = 64;
  /// Samples below this magnitude pass the limiter unchanged.
  static constexpr float LimiterKnee = 0.8f;

  /// An empty mixer: no sources, master volume 1. Any thread.
  Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // --- Sources (main thread) ---
  /// A new source at volume 1, pitch 1, not paused.
  SourceId AddSource();
  /// Stops the source's voices and forgets it.
  void RemoveSource(SourceId source);
  /// 0..1 (clamped); ramps over about 5 ms so that changes do not click.
  void SetSourceVolume(SourceId source, float volume);
  /// Playback speed factor, clamped to 0.05..4; 2 plays an octave up and twice as fast.
  void SetSourcePitch(SourceId source, float pitch);
  /// A paused source keeps its voices and their positions but produces nothing.
  void SetSourcePaused(SourceId source, bool paused);
  /// Stops every voice of the source, one-shots included.
  void StopSource(SourceId source);
  /// True while a voice of the source is sounding (not paused, not finished).
  bool IsSourcePlaying(SourceId source) const;

  // --- Voices (main thread) ---
  /// Starts the clip on the source with its own gain (0..1, clamped); a looping voice runs
  /// until stopped. Returns 0 for an empty clip or an unknown source.
  VoiceId Play(SourceId source, std::shared_ptr<const AudioClip> clip, float gain, bool loop);
  void StopVoice(VoiceId voice);
  /// Changes whether a playing voice loops; a voice past its end stays finished.
  void SetVoiceLoop(VoiceId voice, bool loop);
  /// True until the voice is stopped or, without loop, has played to its end.
  bool IsVoiceActive(VoiceId voice) const;
  /// Voices not yet finished or stopped.
  int voiceCount() const;

  // --- Master ---
  /// 0..1 (clamped), applied after the sum.
  void SetMasterVolume(float volume);
  float masterVolume() const;

  // --- Output ---
  /// Overwrites `out` with `frames` stereo frames (2 × frames floats). Audio thread, or
  /// the main thread for offline rendering and tests.
  void Mix(float* out, int frames);
  /// Moves every voice on by `frames` as `Mix` would, without computing sound (the null
  /// device of headless runs).
  void Advance(int frames);
  /// Drops finished voices and their clip references. Main thread, once a frame.
  void Collect();

 private:
  struct Source {
    SourceId id = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool paused = false;
  };
  struct Voice {
    VoiceId id = 0;
    SourceId source = 0;
    std::shared_ptr<const AudioClip> clip;
    const float* data = nullptr;
    int frames = 0;
    int channels = 1;
    double position = 0.0;
    float gain = 1.0f;
    float currentGain = -1.0f;  // ramped toward gain × source volume; < 0: not started
    bool loop = false;
    bool finished = false;
  };

  Source* FindSource(SourceId source);
  const Source* FindSource(SourceId source) const;
  Voice* FindVoice(VoiceId voice);
  const Voice* FindVoice(VoiceId voice) const;
  void MakeRoom();
  void MixVoice(Voice& voice, const Source& source, float* out, int frames);
  static void Step(Voice& voice, double step);
  static float Limit(float sample);

  mutable std::mutex mutex_;
  std::vector<Source> sources_;
  std::vector<Voice> voices_;
  SourceId nextSource_ = 1;
  VoiceId nextVoice_ = 1;
  float masterVolume_ = 1.0f;
  float currentMaster_ = 1.0f;
};

}  // namespace trailhead::audio
