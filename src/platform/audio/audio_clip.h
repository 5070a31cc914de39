#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace trailhead::audio {

/// Immutable sound data: 32-bit float samples at 48 kHz, mono or stereo (interleaved L, R).
/// Shared between the main thread and the audio thread through `std::shared_ptr<const
/// AudioClip>`; nothing changes after creation, so no lock is needed to read it.
class AudioClip {
 public:
  static constexpr int SampleRate = 48000;

  /// `samples` holds `channels` values per frame; `channels` is 1 or 2 (else 1 is assumed and
  /// the data is taken as mono). Any thread.
  AudioClip(std::string name, int channels, std::vector<float> samples);

  /// Makes a shared clip, the form sources and the mixer take. Any thread.
  static std::shared_ptr<const AudioClip> Create(std::string name, int channels,
                                                 std::vector<float> samples);
  /// A clip of `frames` frames that holds no samples and plays as silence, for outputs that
  /// nobody hears: it keeps the length that `isPlaying()` timing depends on without the cost
  /// of making the sound. Any thread.
  static std::shared_ptr<const AudioClip> Silent(std::string name, int channels, int frames);

  /// The recipe or file it came from, for logs.
  const std::string& name() const { return name_; }
  /// 1 (mono) or 2 (stereo).
  int channels() const { return channels_; }
  /// Sample frames (one value per channel each).
  int frames() const { return frames_; }
  /// Length in seconds.
  float length() const { return static_cast<float>(frames_) / SampleRate; }
  /// Interleaved samples, `frames() * channels()` values, nominally within -1..1; empty for
  /// a silent clip.
  std::span<const float> samples() const { return samples_; }
  /// True for a clip made by `Silent`.
  bool silent() const { return samples_.empty() && frames_ > 0; }

 private:
  std::string name_;
  int channels_ = 1;
  int frames_ = 0;
  std::vector<float> samples_;
};

}  // namespace trailhead::audio
