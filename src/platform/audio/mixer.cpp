/*
 * Sums the playing clips into a stereo block, then scales and limits the sum. Play appends a voice
 * holding a clip reference and a fractional read position; Mix, or Advance when no sound is
 * needed, moves that position on and flags the voice finished at its end. Stopping sets the same
 * flag, so entries leave the vector later, in Collect or at the next Play. Public calls after
 * construction hold mutex_ throughout, and the private helpers rely on that: the mutex is not
 * recursive, so a helper must not lock it again.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace trailhead::audio {
namespace {

// A full-scale gain change takes this many frames (5 ms), which keeps volume moves silent.
constexpr float GainRampFrames = 240.0f;
// The step is fixed, so smaller changes end sooner: 1.0 to 0.5 takes 120 frames.
constexpr float GainStep = 1.0f / GainRampFrames;

// A negative current marks a voice not yet mixed; it jumps straight to the target, so the clip's
// own attack is not softened. Otherwise min and max stop the last step from overshooting.
float RampToward(float current, float target) {
  if (current < 0.0f) return target;
  if (current < target) return std::min(target, current + GainStep);
  return std::max(target, current - GainStep);
}

}  // namespace

Mixer::Mixer() {
  // The audio thread walks this vector; reserving up front means Play never reallocates it
  // while a mix could be reading it in a later block.
  voices_.reserve(MaxVoices + 1);
}

SourceId Mixer::AddSource() {
  std::lock_guard lock(mutex_);
  const SourceId id = nextSource_++;
  sources_.push_back(Source{id});
  return id;
}

void Mixer::RemoveSource(SourceId source) {
  std::lock_guard lock(mutex_);
  for (Voice& voice : voices_) {
    // Flagged rather than erased, which leaves the clip reference for Collect to drop.
    if (voice.source == source) voice.finished = true;
  }
  std::erase_if(sources_, [source](const Source& s) { return s.id == source; });
}

void Mixer::SetSourceVolume(SourceId source, float volume) {
  std::lock_guard lock(mutex_);
  if (Source* s = FindSource(source)) s->volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::SetSourcePitch(SourceId source, float pitch) {
  std::lock_guard lock(mutex_);
  if (Source* s = FindSource(source)) s->pitch = std::clamp(pitch, 0.05f, 4.0f);
}

void Mixer::SetSourcePaused(SourceId source, bool paused) {
  std::lock_guard lock(mutex_);
  if (Source* s = FindSource(source)) s->paused = paused;
}

void Mixer::StopSource(SourceId source) {
  std::lock_guard lock(mutex_);
  for (Voice& voice : voices_) {
    if (voice.source == source) voice.finished = true;
  }
}

bool Mixer::IsSourcePlaying(SourceId source) const {
  std::lock_guard lock(mutex_);
  const Source* s = FindSource(source);
  // Pausing makes this false, though IsVoiceActive stays true for the source's unfinished voices.
  if (s == nullptr || s->paused) return false;
  return std::any_of(voices_.begin(), voices_.end(), [source](const Voice& voice) {
    return voice.source == source && !voice.finished;
  });
}

VoiceId Mixer::Play(SourceId source, std::shared_ptr<const AudioClip> clip, float gain, bool loop) {
  std::lock_guard lock(mutex_);
  // Step divides by the frame count when a loop wraps, so a clip without frames must not get in.
  if (clip == nullptr || clip->frames() == 0 || FindSource(source) == nullptr) return 0;
  MakeRoom();
  Voice voice;
  voice.id = nextVoice_++;
  voice.source = source;
  // This raw pointer stays valid because the voice also takes the clip reference. Everything read
  // from clip must come before the move below, which empties it. Null data selects the time-only
  // path in MixVoice.
  voice.data = clip->silent() ? nullptr : clip->samples().data();
  voice.frames = clip->frames();
  voice.channels = clip->channels();
  voice.clip = std::move(clip);
  voice.gain = std::clamp(gain, 0.0f, 1.0f);
  voice.loop = loop;
  voices_.push_back(std::move(voice));
  return voices_.back().id;
}

void Mixer::StopVoice(VoiceId voice) {
  std::lock_guard lock(mutex_);
  if (Voice* v = FindVoice(voice)) v->finished = true;
}

void Mixer::SetVoiceLoop(VoiceId voice, bool loop) {
  std::lock_guard lock(mutex_);
  // Clearing the flag lets the current pass play out, since Step looks at it only on reaching the
  // end.
  if (Voice* v = FindVoice(voice)) v->loop = loop;
}

bool Mixer::IsVoiceActive(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = FindVoice(voice);
  return v != nullptr && !v->finished;
}

int Mixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const Voice& voice) { return !voice.finished; }));
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return masterVolume_;
}

void Mixer::Mix(float* out, int frames) {
  std::lock_guard lock(mutex_);
  // Voices add into the buffer, so it has to start at zero.
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * Channels, 0.0f);
  for (Voice& voice : voices_) {
    if (voice.finished) continue;
    const Source* source = FindSource(voice.source);
    if (source == nullptr) {
      voice.finished = true;
    } else if (!source->paused) {
      MixVoice(voice, *source, out, frames);
    }
  }
  for (int frame = 0; frame < frames; ++frame) {
    // One ramp step per frame, shared by both channels, keeps the stereo balance steady. The value
    // carries over to the next block.
    currentMaster_ = RampToward(currentMaster_, masterVolume_);
    float* at = out + static_cast<std::ptrdiff_t>(frame) * Channels;
    at[0] = Limit(at[0] * currentMaster_);
    at[1] = Limit(at[1] * currentMaster_);
  }
}

void Mixer::Advance(int frames) {
  std::lock_guard lock(mutex_);
  for (Voice& voice : voices_) {
    if (voice.finished) continue;
    const Source* source = FindSource(voice.source);
    if (source == nullptr) {
      voice.finished = true;
      continue;
    }
    if (source->paused) continue;
    // With nothing to hear, gains skip the ramp and land on their targets; a later Mix continues
    // from there.
    voice.currentGain = voice.gain * source->volume;
    // The whole block is one step: 480 frames at pitch 2 move the position by 960.
    Step(voice, static_cast<double>(source->pitch) * frames);
  }
  currentMaster_ = masterVolume_;
}

void Mixer::Collect() {
  std::lock_guard lock(mutex_);
  // Erasing keeps the remaining voices in start order, which MakeRoom depends on.
  std::erase_if(voices_, [](const Voice& voice) { return voice.finished; });
}

// The pointer is good only while the lock is held, as adding or removing a source can move the
// elements.
Mixer::Source* Mixer::FindSource(SourceId source) {
  for (Source& s : sources_) {
    if (s.id == source) return &s;
  }
  return nullptr;
}

const Mixer::Source* Mixer::FindSource(SourceId source) const {
  for (const Source& s : sources_) {
    if (s.id == source) return &s;
  }
  return nullptr;
}

Mixer::Voice* Mixer::FindVoice(VoiceId voice) {
  for (Voice& v : voices_) {
    if (v.id == voice) return &v;
  }
  return nullptr;
}

const Mixer::Voice* Mixer::FindVoice(VoiceId voice) const {
  for (const Voice& v : voices_) {
    if (v.id == voice) return &v;
  }
  return nullptr;
}

// Runs before each append, so at most MaxVoices entries remain afterwards. Finished voices go
// first and may free enough space to spare a live one.
void Mixer::MakeRoom() {
  std::erase_if(voices_, [](const Voice& voice) { return voice.finished; });
  if (static_cast<int>(voices_.size()) < MaxVoices) return;
  // Voices are kept in start order, so the first one-shot is the oldest.
  auto victim =
      std::find_if(voices_.begin(), voices_.end(), [](const Voice& voice) { return !voice.loop; });
  // When all voices loop, the oldest loop gives way.
  voices_.erase(victim != voices_.end() ? victim : voices_.begin());
}

// Reads between frames by linear interpolation: at position 10.25, samples 0.4 and 0.8 give 0.5.
void Mixer::MixVoice(Voice& voice, const Source& source, float* out, int frames) {
  const float target = voice.gain * source.volume;
  const double step = source.pitch;
  const int channels = voice.channels;
  if (voice.data == nullptr) {
    // A silent clip only keeps time.
    for (int frame = 0; frame < frames && !voice.finished; ++frame) {
      voice.currentGain = RampToward(voice.currentGain, target);
      Step(voice, step);
    }
    return;
  }
  for (int frame = 0; frame < frames && !voice.finished; ++frame) {
    const int index = static_cast<int>(voice.position);
    const auto fraction = static_cast<float>(voice.position - index);
    int next = index + 1;
    // The last frame has no successor. A loop blends into frame 0 to join its seam, while a
    // one-shot holds its last frame.
    if (next >= voice.frames) next = voice.loop ? 0 : index;
    const float* a = voice.data + static_cast<std::ptrdiff_t>(index) * channels;
    const float* b = voice.data + static_cast<std::ptrdiff_t>(next) * channels;
    const float left = a[0] + (b[0] - a[0]) * fraction;
    const float right = channels == 2 ? a[1] + (b[1] - a[1]) * fraction : left;
    voice.currentGain = RampToward(voice.currentGain, target);
    out[frame * Channels] += left * voice.currentGain;
    out[frame * Channels + 1] += right * voice.currentGain;
    // Stepping comes last, so the position is always inside the clip when read. If this finishes
    // the voice, the loop ends and the rest of the block gets nothing from it.
    Step(voice, step);
  }
}

void Mixer::Step(Voice& voice, double step) {
  voice.position += step;
  if (voice.position < voice.frames) return;
  if (voice.loop) {
    // The remainder keeps the fraction, so loops do not drift: with 100 frames, 99.5 plus 2
    // becomes 1.5. It also copes with an Advance that spans several passes.
    voice.position = std::fmod(voice.position, static_cast<double>(voice.frames));
  } else {
    voice.finished = true;
  }
}

float Mixer::Limit(float sample) {
  const float magnitude = std::fabs(sample);
  if (magnitude <= LimiterKnee) return sample;
  const float headroom = 1.0f - LimiterKnee;
  // The curve leaves the knee with slope 1, so there is no corner. An input of 1.0 gives 0.8 + 0.2
  // × tanh(1), about 0.952.
  const float limited = LimiterKnee + headroom * std::tanh((magnitude - LimiterKnee) / headroom);
  return std::copysign(limited, sample);
}

}  // namespace trailhead::audio
