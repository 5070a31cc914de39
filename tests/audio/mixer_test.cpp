/*
 * Drives the mixer directly, without engine or device, and compares the samples it writes with
 * values worked out by hand. Constant clips turn a sample into a reading of the gain, and ramp
 * clips turn it into a reading of the position. Each Mix call moves the voices on by the frames
 * asked for, so the sequence of calls within a test is its timeline. Many checks stop one frame
 * before a clip's end and then take that last frame, to pin the exact moment a voice is freed.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace trailhead::audio {
namespace {

std::shared_ptr<const AudioClip> Constant(float value, int frames) {
  return AudioClip::Create("constant", 1,
                           std::vector<float>(static_cast<std::size_t>(frames), value));
}

// A mono clip whose sample i is i / (2 frames): every position reads differently, and all
// stay under the limiter's knee.
std::shared_ptr<const AudioClip> Ramp(int frames) {
  std::vector<float> samples(static_cast<std::size_t>(frames));
  // With 100 frames, sample 10 is 0.05 and the last is 99 / 200 = 0.495.
  for (int i = 0; i < frames; ++i)
    samples[static_cast<std::size_t>(i)] = static_cast<float>(i) / (2.0f * frames);
  return AudioClip::Create("ramp", 1, std::move(samples));
}

class MixerTest : public ::testing::Test {
 protected:
  std::vector<float> Mix(int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * Mixer::Channels);
    mixer.Mix(out.data(), frames);
    return out;
  }
  // Output is interleaved, so a frame's left sample sits at frame * Channels and the right one
  // just after it.
  static float Left(const std::vector<float>& out, int frame) {
    return out[static_cast<std::size_t>(frame) * Mixer::Channels];
  }

  // The mixer must stay declared above source, whose initializer calls it.
  Mixer mixer;
  SourceId source = mixer.AddSource();
};

TEST_F(MixerTest, OverlappingOneShotsAdd) {
  mixer.Play(source, Constant(0.2f, 100), 1.0f, false);
  mixer.Play(source, Constant(0.3f, 50), 1.0f, false);
  // The 120 frames cover both ends: 0.2 + 0.3 up to frame 49, 0.2 alone from 50 to 99, then
  // silence.
  const std::vector<float> out = Mix(120);
  EXPECT_FLOAT_EQ(Left(out, 0), 0.5f);
  EXPECT_FLOAT_EQ(out[1], 0.5f);  // a mono clip feeds both sides
  EXPECT_FLOAT_EQ(Left(out, 49), 0.5f);
  EXPECT_FLOAT_EQ(Left(out, 50), 0.2f);
  EXPECT_FLOAT_EQ(Left(out, 99), 0.2f);
  EXPECT_FLOAT_EQ(Left(out, 100), 0.0f);
}

TEST_F(MixerTest, StopSourceCutsAllItsVoicesAndNoOtherSources) {
  const SourceId other = mixer.AddSource();
  mixer.Play(source, Constant(0.2f, 1000), 1.0f, true);
  mixer.Play(source, Constant(0.1f, 1000), 1.0f, false);
  mixer.Play(other, Constant(0.3f, 1000), 1.0f, false);

  mixer.StopSource(source);

  EXPECT_FALSE(mixer.IsSourcePlaying(source));
  EXPECT_TRUE(mixer.IsSourcePlaying(other));
  // Stopping the source takes its loop and its one-shot, two of the three voices.
  EXPECT_EQ(mixer.voiceCount(), 1);
  EXPECT_FLOAT_EQ(Left(Mix(10), 5), 0.3f);
}

TEST_F(MixerTest, SourceAndMasterVolumesScaleTheOutput) {
  struct Case {
    float sourceVolume;
    float voiceGain;
    float master;
    float expected;
  };
  for (const Case& c : {Case{1.0f, 1.0f, 1.0f, 0.5f}, Case{0.5f, 1.0f, 1.0f, 0.25f},
                        Case{1.0f, 0.5f, 1.0f, 0.25f}, Case{1.0f, 1.0f, 0.5f, 0.25f},
                        Case{0.5f, 0.5f, 0.5f, 0.0625f}, Case{1.0f, 1.0f, 0.0f, 0.0f}}) {
    // A fresh mixer for each case keeps voices and volumes of the previous one out of the sum.
    Mixer m;
    const SourceId s = m.AddSource();
    m.SetSourceVolume(s, c.sourceVolume);
    m.SetMasterVolume(c.master);
    // Looping keeps the 100-frame clip sounding through all 2000 frames. The factors multiply:
    // with all three at 0.5, the clip's 0.5 becomes 0.0625.
    m.Play(s, Constant(0.5f, 100), c.voiceGain, true);
    std::vector<float> out(2 * 2000);
    m.Mix(out.data(), 2000);  // past the gain ramps
    EXPECT_NEAR(out[2 * 1999], c.expected, 1e-6f)
        << "source " << c.sourceVolume << " gain " << c.voiceGain << " master " << c.master;
  }
}

TEST_F(MixerTest, VolumeChangeRampsInsteadOfStepping) {
  mixer.Play(source, Constant(0.5f, 100), 1.0f, true);
  // The voice is already sounding at full level when the volume changes, so the change has a jump
  // to smooth out.
  Mix(10);
  mixer.SetSourceVolume(source, 0.0f);
  const std::vector<float> out = Mix(400);
  float largestStep = 0.0f;
  for (int i = 1; i < 400; ++i)
    largestStep = std::max(largestStep, std::fabs(Left(out, i) - Left(out, i - 1)));
  // A hard cut would show up as a single step of 0.5. Staying under 0.01 per frame means the fall
  // takes more than 50 frames, yet it must be over within the 400.
  EXPECT_LT(largestStep, 0.01f);
  EXPECT_FLOAT_EQ(Left(out, 399), 0.0f);
}

TEST_F(MixerTest, LoopWrapsSeamlesslyAcrossBlocks) {
  const auto clip = Ramp(100);
  mixer.Play(source, clip, 1.0f, true);
  std::vector<float> heard;
  for (int block = 0; block < 5; ++block) {
    // The 320 frames wrap at 100, 200 and 300, inside the second, fourth and fifth blocks, so each
    // wrap falls at another offset in its block.
    const std::vector<float> out = Mix(64);  // blocks that do not divide the clip
    for (int i = 0; i < 64; ++i) heard.push_back(Left(out, i));
  }
  for (std::size_t i = 0; i < heard.size(); ++i)
    ASSERT_FLOAT_EQ(heard[i], clip->samples()[i % 100]) << "frame " << i;
  EXPECT_TRUE(mixer.IsSourcePlaying(source));
}

TEST_F(MixerTest, FinishedOneShotFreesItsVoiceAndClip) {
  auto clip = Constant(0.2f, 100);
  const VoiceId voice = mixer.Play(source, clip, 1.0f, false);
  Mix(99);
  EXPECT_TRUE(mixer.IsVoiceActive(voice));
  Mix(1);
  EXPECT_FALSE(mixer.IsVoiceActive(voice));
  EXPECT_FALSE(mixer.IsSourcePlaying(source));
  EXPECT_EQ(mixer.voiceCount(), 0);
  mixer.Collect();
  // Ending the voice is not enough to release the clip; Collect drops the mixer's reference, which
  // leaves the test's own.
  EXPECT_EQ(clip.use_count(), 1);
}

TEST_F(MixerTest, AdvanceKeepsTimeLikeMix) {
  const VoiceId voice = mixer.Play(source, Constant(0.2f, 100), 1.0f, false);
  mixer.Advance(99);
  EXPECT_TRUE(mixer.IsVoiceActive(voice));
  // The same boundary as with Mix: 99 frames leave the voice active and the hundredth ends it,
  // with no output buffer needed.
  mixer.Advance(1);
  EXPECT_FALSE(mixer.IsVoiceActive(voice));
}

TEST_F(MixerTest, SilentClipPlaysNothingForItsWholeLength) {
  const VoiceId voice = mixer.Play(source, AudioClip::Silent("quiet", 2, 100), 1.0f, false);
  mixer.Play(source, Constant(0.25f, 200), 1.0f, false);
  // The silent clip holds a voice for its 100 frames although it adds nothing; the longer constant
  // clip keeps the source playing after it has gone.
  const std::vector<float> out = Mix(99);
  EXPECT_TRUE(mixer.IsVoiceActive(voice));
  EXPECT_NEAR(Left(out, 98), 0.25f, 1e-4f);  // the other voice alone
  Mix(1);
  EXPECT_FALSE(mixer.IsVoiceActive(voice));
  EXPECT_TRUE(mixer.IsSourcePlaying(source));
}

TEST_F(MixerTest, PitchChangesSpeed) {
  mixer.SetSourcePitch(source, 2.0f);
  const auto clip = Ramp(100);
  const VoiceId voice = mixer.Play(source, clip, 1.0f, false);
  // At double speed, output frame 10 reads sample 20, and the 100 samples last 50 frames: still
  // active after 49, gone after one more.
  const std::vector<float> out = Mix(49);
  EXPECT_FLOAT_EQ(Left(out, 10), clip->samples()[20]);
  EXPECT_TRUE(mixer.IsVoiceActive(voice));
  Mix(1);
  EXPECT_FALSE(mixer.IsVoiceActive(voice));
}

TEST_F(MixerTest, PauseHoldsThePosition) {
  const auto clip = Ramp(100);
  mixer.Play(source, clip, 1.0f, false);
  Mix(10);
  mixer.SetSourcePaused(source, true);
  EXPECT_FALSE(mixer.IsSourcePlaying(source));
  EXPECT_FLOAT_EQ(Left(Mix(30), 29), 0.0f);
  mixer.SetSourcePaused(source, false);
  // Ten frames were heard before the pause, so the next is sample 10; the 30 paused frames used up
  // none of the clip.
  EXPECT_FLOAT_EQ(Left(Mix(1), 0), clip->samples()[10]);
}

TEST_F(MixerTest, StereoClipKeepsItsSides) {
  mixer.Play(source, AudioClip::Create("stereo", 2, {0.1f, -0.2f, 0.3f, -0.4f}), 1.0f, false);
  const std::vector<float> out = Mix(2);
  EXPECT_EQ(out, (std::vector<float>{0.1f, -0.2f, 0.3f, -0.4f}));
}

TEST_F(MixerTest, LimiterPassesQuietSumsAndBoundsLoudOnes) {
  struct Case {
    float each;
    int voices;
  };
  // The sums are 0.4, 0.8, 1.0, 1.8 and 7.2. They must stay in rising order, because each output
  // is compared with the one before. A plain clamp at 1 would fail here, since the last three
  // would come out equal.
  float previous = 0.0f;
  for (const Case& c :
       {Case{0.2f, 2}, Case{0.4f, 2}, Case{0.5f, 2}, Case{0.9f, 2}, Case{0.9f, 8}}) {
    Mixer m;
    const SourceId s = m.AddSource();
    for (int i = 0; i < c.voices; ++i) m.Play(s, Constant(c.each, 10), 1.0f, false);
    std::vector<float> out(20);
    m.Mix(out.data(), 10);
    const float sum = c.each * static_cast<float>(c.voices);
    if (sum <= Mixer::LimiterKnee) {
      EXPECT_FLOAT_EQ(out[0], sum);
    }
    EXPECT_LE(out[0], 1.0f) << sum;
    EXPECT_GT(out[0], previous) << "louder input must stay louder: " << sum;
    previous = out[0];
  }
}

TEST_F(MixerTest, FullMixerDropsTheOldestOneShotBeforeAnyLoop) {
  const VoiceId music = mixer.Play(source, Constant(0.01f, 1000), 1.0f, true);
  const VoiceId oldest = mixer.Play(source, Constant(0.01f, 1000), 1.0f, false);
  // With the music and the oldest one-shot this starts MaxVoices + 1 voices, one too many. The
  // music is older still, so dropping simply the oldest voice would fail the test.
  for (int i = 0; i < Mixer::MaxVoices - 1; ++i)
    mixer.Play(source, Constant(0.01f, 1000), 1.0f, false);
  EXPECT_EQ(mixer.voiceCount(), Mixer::MaxVoices);
  EXPECT_TRUE(mixer.IsVoiceActive(music));
  EXPECT_FALSE(mixer.IsVoiceActive(oldest));
}

}  // namespace
}  // namespace trailhead::audio
