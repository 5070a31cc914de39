#include "platform/audio/audio_clip.h"

#include <algorithm>

namespace trailhead::audio {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), samples_(std::move(samples)) {
  // A stereo clip with an odd sample count loses its last half frame rather than reading
  // past the end.
  frames_ = static_cast<int>(samples_.size()) / channels_;
  samples_.resize(static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_));
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int channels,
                                                   std::vector<float> samples) {
  return std::make_shared<const AudioClip>(std::move(name), channels, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name, int channels, int frames) {
  auto clip = std::make_shared<AudioClip>(std::move(name), channels, std::vector<float>{});
  clip->frames_ = std::max(0, frames);
  return clip;
}

}  // namespace trailhead::audio
