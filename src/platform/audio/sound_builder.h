#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace trailhead::audio {

/// Offline synthesis of one clip from tones and filtered noise; the synth's recipes are
/// written with it. Times in seconds, frequencies in Hz, gains linear. In loop mode every
/// write wraps around the end, so tails carry into the start and the clip loops without a
/// seam. Any thread (one builder per thread).
class SoundBuilder {
 public:
  enum class Wave { Sine, Triangle, Square, Saw };
  enum class FilterMode { Lowpass, Bandpass, Highpass };

  /// An extra partial of a tone: frequency ratio to the fundamental, gain, and how much
  /// faster than the fundamental it decays (bells ring out from the top down).
  struct Partial {
    float ratio = 1.0f;
    float gain = 1.0f;
    float decayScale = 1.0f;
  };

  /// One enveloped note: linear attack, exponential decay (time constant `decay`, 0: none),
  /// held for `length` seconds from its start, then a linear release.
  struct Tone {
    double start = 0.0;
    double length = 0.1;
    float frequency = 440.0f;
    float endFrequency = 0.0f;  // 0: no glide; else an exponential glide over `length`
    Wave wave = Wave::Sine;
    float gain = 0.5f;
    float attack = 0.005f;
    float decay = 0.0f;
    float release = 0.02f;
    float pan = 0.0f;          // -1 left .. 1 right (stereo builders)
    float detuneCents = 0.0f;  // left flat, right sharp by this much (stereo builders)
    float vibratoHz = 0.0f;
    float vibratoCents = 0.0f;
    std::vector<Partial> partials{};  // empty: the fundamental alone
  };

  /// A filter whose cutoff (or centre) glides exponentially from `hz` to `endHz`.
  struct Filter {
    FilterMode mode = FilterMode::Lowpass;
    float hz = 1000.0f;
    float endHz = 0.0f;  // 0: fixed
    float q = 0.707f;
    int stages = 1;  // 2: two filters in a row, twice as steep
  };

  /// An enveloped burst of white noise through a filter, shaped like a tone.
  struct Noise {
    double start = 0.0;
    double length = 0.05;
    float gain = 0.5f;
    float attack = 0.001f;
    float decay = 0.0f;
    float release = 0.02f;
    float pan = 0.0f;
    Filter filter{};
  };

  /// Filtered noise across the whole clip whose cutoff and level follow functions of the
  /// clip's phase (0..1); in a loop they should be periodic over it. Each stereo channel gets
  /// its own noise.
  struct NoiseBed {
    float gain = 0.3f;
    FilterMode mode = FilterMode::Bandpass;
    float q = 0.707f;
    int stages = 1;
    std::function<float(double phase)> cutoffHz{};
    std::function<float(double phase)> level{};  // empty: 1
  };

  /// Where fingerprints start. Change it whenever the builder's own sound changes (an
  /// oscillator, a filter, the envelopes), so that every clip cached from the old code is
  /// made again.
  static constexpr std::uint64_t FingerprintSeed = 0x54480001cbf29ce4ull;

  /// `channels` 1 or 2; `loop` makes writes wrap; `seed` fixes the noise. With `dryRun`, the
  /// builder makes no sound: every element it is given, and the clip's shape, are hashed
  /// into `*dryRun` (start it at FingerprintSeed), and `Finish` returns nullptr.
  SoundBuilder(double seconds, int channels, bool loop, std::uint32_t seed,
               std::uint64_t* dryRun = nullptr);

  /// Mixes one element into the clip being built.
  void Add(const Tone& tone);
  void Add(const Noise& noise);
  void Add(const NoiseBed& bed);

  /// A uniform random number in [0, 1) from the builder's seeded sequence, for recipes that
  /// scatter events (rain drops, bubbles).
  float Random();

  /// The clip's length in frames and in seconds.
  int frames() const { return frames_; }
  double seconds() const { return static_cast<double>(frames_) / AudioClip::SampleRate; }

  /// Scales the clip so its peak is `peak` (≤ 1), fades the edges of a one-shot by 2 ms, and
  /// makes the clip.
  std::shared_ptr<const AudioClip> Finish(std::string name, float peak);

  /// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
  static float Midi(int note);

 private:
  long Audible(long first, long count) const;
  void Hash(const void* data, std::size_t size);
  template <class T>
  void HashValue(const T& value) {
    Hash(&value, sizeof value);
  }
  void HashFilter(const Filter& filter);
  void Write(long frame, int channel, float value);
  float NextNoise();

  int channels_;
  bool loop_;
  int frames_;
  std::uint32_t state_;
  std::vector<float> samples_;
  std::uint64_t* dryRun_ = nullptr;
};

}  // namespace trailhead::audio
