#include "platform/audio/sound_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace trailhead::audio {
namespace {

constexpr double Rate = AudioClip::SampleRate;
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

// Softens the step of a naive saw or square at each wrap, which keeps high notes from
// folding back as audible aliases.
float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

float Oscillate(SoundBuilder::Wave wave, float phase, float dt) {
  switch (wave) {
    case SoundBuilder::Wave::Sine:
      return std::sin(TwoPi * phase);
    case SoundBuilder::Wave::Triangle:
      return 1.0f - 4.0f * std::fabs(phase - 0.5f);
    case SoundBuilder::Wave::Square: {
      const float naive = phase < 0.5f ? 1.0f : -1.0f;
      return naive + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 0.5f, 1.0f), dt);
    }
    case SoundBuilder::Wave::Saw:
      return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
  }
  return 0.0f;
}

// Attack and release ramps; the exponential decay is applied step by step by the callers,
// which keeps exp() out of the per-sample loop.
struct Envelope {
  float attack;
  float decay;
  float release;
  double length;

  float Gate(double time) const {
    float level = 1.0f;
    if (attack > 0.0f && time < attack) level = static_cast<float>(time / attack);
    if (time > length) {
      if (release <= 0.0f) return 0.0f;
      level *= std::max(0.0f, 1.0f - static_cast<float>(time - length) / release);
    }
    return level;
  }
  // What the decay multiplies the level by each frame after the attack.
  float DecayStep(float decayScale = 1.0f) const {
    return decay > 0.0f ? std::exp(-decayScale / (decay * static_cast<float>(Rate))) : 1.0f;
  }
  double total() const { return length + std::max(0.0f, release); }
};

// Topology-preserving state-variable filter: stable under fast cutoff sweeps.
class StateVariableFilter {
 public:
  void Tune(float hz, float q) {
    const float clamped = std::clamp(hz, 10.0f, static_cast<float>(Rate) * 0.45f);
    const float g = std::tan(std::numbers::pi_v<float> * clamped / static_cast<float>(Rate));
    k_ = 1.0f / std::max(q, 0.05f);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  float Process(float input, SoundBuilder::FilterMode mode) {
    const float v3 = input - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    switch (mode) {
      case SoundBuilder::FilterMode::Lowpass:
        return v2;
      case SoundBuilder::FilterMode::Bandpass:
        return k_ * v1;  // unity gain at the centre
      case SoundBuilder::FilterMode::Highpass:
        return input - k_ * v1 - v2;
    }
    return v2;
  }

 private:
  float k_ = 1.0f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
  float ic1_ = 0.0f, ic2_ = 0.0f;
};

float Glide(float from, float to, double time, double length) {
  if (to <= 0.0f || length <= 0.0) return from;
  const double t = std::clamp(time / length, 0.0, 1.0);
  return from * static_cast<float>(std::pow(to / from, t));
}

// Linear balance: the centre keeps full level on both sides.
float PanGain(float pan, int channel) {
  return channel == 0 ? std::min(1.0f, 1.0f - pan) : std::min(1.0f, 1.0f + pan);
}

constexpr int RetuneInterval = 32;  // frames between filter retunes of a moving cutoff

// One or two identical filters in a row.
class FilterChain {
 public:
  explicit FilterChain(int stages) : stages_(std::clamp(stages, 1, 2)) {}
  void Tune(float hz, float q) {
    for (int i = 0; i < stages_; ++i) filters_[static_cast<std::size_t>(i)].Tune(hz, q);
  }
  float Process(float input, SoundBuilder::FilterMode mode) {
    for (int i = 0; i < stages_; ++i)
      input = filters_[static_cast<std::size_t>(i)].Process(input, mode);
    return input;
  }

 private:
  int stages_;
  std::array<StateVariableFilter, 2> filters_{};
};

}  // namespace

SoundBuilder::SoundBuilder(double seconds, int channels, bool loop, std::uint32_t seed,
                           std::uint64_t* dryRun)
    : channels_(channels == 2 ? 2 : 1),
      loop_(loop),
      frames_(std::max(1, static_cast<int>(std::lround(seconds * Rate)))),
      state_(seed != 0 ? seed : 0x9E3779B9u),
      dryRun_(dryRun) {
  if (dryRun_ != nullptr) {
    HashValue(channels_);
    HashValue(loop_);
    HashValue(frames_);
    HashValue(state_);
    return;
  }
  samples_.assign(static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_), 0.0f);
}

// FNV-1a, 64 bits: stable across runs and machines of the same byte order, which is all a
// cache on one machine needs.
void SoundBuilder::Hash(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint64_t hash = *dryRun_;
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  *dryRun_ = hash;
}

void SoundBuilder::HashFilter(const Filter& filter) {
  HashValue(filter.mode);
  HashValue(filter.hz);
  HashValue(filter.endHz);
  HashValue(filter.q);
  HashValue(filter.stages);
}

float SoundBuilder::Midi(int note) {
  return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

float SoundBuilder::Random() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

float SoundBuilder::NextNoise() { return Random() * 2.0f - 1.0f; }

long SoundBuilder::Audible(long first, long count) const {
  // Past the end of a one-shot nothing is kept, so nothing need be computed.
  return loop_ ? count : std::clamp<long>(frames_ - first, 0, count);
}

void SoundBuilder::Write(long frame, int channel, float value) {
  if (frame < 0 || frame >= frames_) {
    if (!loop_) return;
    frame %= frames_;
    if (frame < 0) frame += frames_;
  }
  samples_[static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels_) +
           static_cast<std::size_t>(channel)] += value;
}

void SoundBuilder::Add(const Tone& tone) {
  if (dryRun_ != nullptr) {
    HashValue('T');
    for (double value : {tone.start, tone.length}) HashValue(value);
    for (float value :
         {tone.frequency, tone.endFrequency, tone.gain, tone.attack, tone.decay, tone.release,
          tone.pan, tone.detuneCents, tone.vibratoHz, tone.vibratoCents})
      HashValue(value);
    HashValue(tone.wave);
    for (const Partial& partial : tone.partials) {
      HashValue(partial.ratio);
      HashValue(partial.gain);
      HashValue(partial.decayScale);
    }
    return;
  }
  const Envelope envelope{tone.attack, tone.decay, tone.release, tone.length};
  const std::vector<Partial> partials =
      tone.partials.empty() ? std::vector<Partial>{Partial{}} : tone.partials;
  const long first = std::lround(tone.start * Rate);
  const long count = Audible(first, std::lround(envelope.total() * Rate));
  // An exponential glide is a constant ratio per frame.
  const long glideFrames = std::lround(tone.length * Rate);
  const float glideStep =
      tone.endFrequency > 0.0f && glideFrames > 0
          ? std::pow(tone.endFrequency / tone.frequency, 1.0f / static_cast<float>(glideFrames))
          : 1.0f;
  std::vector<float> decaySteps;
  for (const Partial& partial : partials)
    decaySteps.push_back(envelope.DecayStep(partial.decayScale));
  // A detuned stereo tone needs its own phases per side; otherwise one pass feeds both.
  const bool perChannel = channels_ == 2 && tone.detuneCents != 0.0f;
  const int passes = perChannel ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const float cents = perChannel ? (pass == 0 ? -tone.detuneCents : tone.detuneCents) : 0.0f;
    float baseHz = tone.frequency * std::pow(2.0f, cents / 1200.0f);
    std::vector<float> phases(partials.size(), 0.0f);
    std::vector<float> decays(partials.size(), 1.0f);
    for (long i = 0; i < count; ++i) {
      const double time = static_cast<double>(i) / Rate;
      const float gate = envelope.Gate(time);
      float frequency = baseHz;
      if (tone.vibratoCents != 0.0f) {
        const float wobble = std::sin(TwoPi * tone.vibratoHz * static_cast<float>(time));
        frequency *= std::exp2(wobble * tone.vibratoCents / 1200.0f);
      }
      float value = 0.0f;
      for (std::size_t p = 0; p < partials.size(); ++p) {
        const float partialHz = frequency * partials[p].ratio;
        if (partialHz >= static_cast<float>(Rate) * 0.45f) continue;
        const float dt = partialHz / static_cast<float>(Rate);
        value += Oscillate(tone.wave, phases[p], dt) * partials[p].gain * gate * decays[p];
        if (time > tone.attack) decays[p] *= decaySteps[p];
        phases[p] += dt;
        if (phases[p] >= 1.0f) phases[p] -= 1.0f;  // dt stays below 0.45
      }
      if (i < glideFrames) baseHz *= glideStep;
      value *= tone.gain;
      if (perChannel) {
        Write(first + i, pass, value * PanGain(tone.pan, pass));
      } else {
        for (int c = 0; c < channels_; ++c)
          Write(first + i, c, channels_ == 2 ? value * PanGain(tone.pan, c) : value);
      }
    }
  }
}

void SoundBuilder::Add(const Noise& noise) {
  if (dryRun_ != nullptr) {
    HashValue('N');
    for (double value : {noise.start, noise.length}) HashValue(value);
    for (float value : {noise.gain, noise.attack, noise.decay, noise.release, noise.pan})
      HashValue(value);
    HashFilter(noise.filter);
    return;
  }
  const Envelope envelope{noise.attack, noise.decay, noise.release, noise.length};
  const long first = std::lround(noise.start * Rate);
  const long count = Audible(first, std::lround(envelope.total() * Rate));
  const float decayStep = envelope.DecayStep();
  float decay = 1.0f;
  FilterChain filter(noise.filter.stages);
  for (long i = 0; i < count; ++i) {
    const double time = static_cast<double>(i) / Rate;
    if (i % RetuneInterval == 0)
      filter.Tune(Glide(noise.filter.hz, noise.filter.endHz, time, noise.length), noise.filter.q);
    const float value =
        filter.Process(NextNoise(), noise.filter.mode) * envelope.Gate(time) * decay * noise.gain;
    if (time > noise.attack) decay *= decayStep;
    for (int c = 0; c < channels_; ++c)
      Write(first + i, c, channels_ == 2 ? value * PanGain(noise.pan, c) : value);
  }
}

void SoundBuilder::Add(const NoiseBed& bed) {
  if (dryRun_ != nullptr) {
    HashValue('B');
    HashValue(bed.gain);
    HashValue(bed.mode);
    HashValue(bed.q);
    HashValue(bed.stages);
    // The curves are code: they are known by what they give over the clip.
    constexpr int Samples = 64;
    for (int i = 0; i <= Samples; ++i) {
      const double phase = static_cast<double>(i) / Samples;
      HashValue(bed.cutoffHz ? bed.cutoffHz(phase) : -1.0f);
      HashValue(bed.level ? bed.level(phase) : -1.0f);
    }
    return;
  }
  const auto phaseOf = [this](long frame) { return static_cast<double>(frame) / frames_; };
  for (int c = 0; c < channels_; ++c) {
    std::vector<float> source(static_cast<std::size_t>(frames_));
    for (float& value : source) value = NextNoise();
    FilterChain filter(bed.stages);
    // A loop first runs the filter over the clip's last moments and only then from the
    // start, so the state at the seam is the one the end of the clip leaves and the loop
    // has no click. A tenth of a second is well past the ring-out of the slowest filter.
    // Whole blocks, so the level is sampled on the first frame written.
    const long warmUp =
        loop_ ? std::min<long>(frames_, std::lround(0.1 * Rate)) / RetuneInterval * RetuneInterval
              : 0;
    float levelFrom = 1.0f;
    float levelTo = 1.0f;
    for (long i = 0; i < warmUp + frames_; ++i) {
      const long at = (i + frames_ - warmUp) % frames_;
      const long block = i % RetuneInterval;
      if (block == 0) {
        filter.Tune(bed.cutoffHz ? bed.cutoffHz(phaseOf(at)) : 1000.0f, bed.q);
        // The level moves slowly: sampled once a block and interpolated in between.
        if (i >= warmUp && bed.level) {
          levelFrom = bed.level(phaseOf(at));
          levelTo = bed.level(phaseOf(at + RetuneInterval));
        }
      }
      const float value = filter.Process(source[static_cast<std::size_t>(at)], bed.mode);
      if (i < warmUp) continue;
      const float level =
          levelFrom + (levelTo - levelFrom) * static_cast<float>(block) / RetuneInterval;
      Write(at, c, value * level * bed.gain);
    }
  }
}

std::shared_ptr<const AudioClip> SoundBuilder::Finish(std::string name, float peak) {
  if (dryRun_ != nullptr) {
    Hash(name.data(), name.size());
    HashValue(peak);
    return nullptr;
  }
  float loudest = 0.0f;
  for (float value : samples_) loudest = std::max(loudest, std::fabs(value));
  if (loudest > 0.0f) {
    const float scale = std::min(peak, 1.0f) / loudest;
    for (float& value : samples_) value *= scale;
  }
  if (!loop_) {
    const int fade = std::min(frames_ / 4, static_cast<int>(0.002 * Rate));
    for (int i = 0; i < fade; ++i) {
      const float ramp = static_cast<float>(i) / static_cast<float>(fade);
      for (int c = 0; c < channels_; ++c) {
        samples_[static_cast<std::size_t>(i * channels_ + c)] *= ramp;
        samples_[static_cast<std::size_t>((frames_ - 1 - i) * channels_ + c)] *= ramp;
      }
    }
  }
  return AudioClip::Create(std::move(name), channels_, std::move(samples_));
}

}  // namespace trailhead::audio
