/*
 * Checks how sources on game objects start, stop, pause and scale their voices, with the engine
 * stepped by hand and no sound output. A source's calls end up as voices in the audio system's
 * mixer, so the tests look at both the source's own state and the mixer's voice count. Time passes
 * for the clips through Frames, while levels are read by mixing a block directly with MixOne.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace trailhead::audio {
namespace {

// Every sample holds the same value, so a mixed sample shows the product of the gains, whatever
// the position in the clip.
std::shared_ptr<const AudioClip> Tone(float seconds, float value = 0.25f) {
  const auto frames = static_cast<std::size_t>(seconds * AudioClip::SampleRate);
  return AudioClip::Create("tone", 1, std::vector<float>(frames, value));
}

// An engine with a null audio output, stepped at 60 frames per second.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Test");
    engine.AddSystem(&audio);
  }
  // The engine holds the address of audio, which is declared later and so destroyed first; it has
  // to be taken out while both are alive.
  ~AudioSourceTest() override { engine.RemoveSystem(&audio); }

  AudioSource& MakeSource(const std::string& name, std::shared_ptr<const AudioClip> clip = {}) {
    engine::GameObject& object = engine.CreateObject(name);
    auto& source = object.AddComponent<AudioSource>();
    // Turned off before the clip is set, so that a voice starts only when a test asks for one.
    source.SetPlayOnAwake(false);
    source.SetClip(std::move(clip));
    return source;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(1.0 / 60.0);
  }
  // Returns the left sample of the last of 2000 frames, late enough for volume ramps to have
  // settled. Each call also moves the playing voices on by those frames.
  float MixOne() {
    std::vector<float> out(2 * 2000);
    audio.mixer().Mix(out.data(), 2000);
    return out[2 * 1999];
  }

  engine::Engine engine;
  AudioSystem audio{engine, AudioSystem::Output::Null};
};

TEST_F(AudioSourceTest, OneShotsPlayOnTopAndStopCutsThemAll) {
  AudioSource& source = MakeSource("Sounds", Tone(5.0f));
  source.SetLoop(true);
  source.Play();
  source.PlayOneShot(Tone(2.0f));
  source.PlayOneShot(Tone(2.0f));
  // One looping main voice and two one-shots make three.
  EXPECT_EQ(audio.mixer().voiceCount(), 3);

  source.Stop();

  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(audio.mixer().voiceCount(), 0);
}

TEST_F(AudioSourceTest, StopLeavesOtherSourcesPlaying) {
  AudioSource& effects = MakeSource("Effects");
  AudioSource& music = MakeSource("Music", Tone(3.0f));
  music.Play();
  effects.PlayOneShot(Tone(1.0f));

  effects.Stop();

  EXPECT_FALSE(effects.isPlaying());
  EXPECT_TRUE(music.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheMainClipOnly) {
  AudioSource& source = MakeSource("Sounds", Tone(1.0f));
  source.PlayOneShot(Tone(1.0f));
  source.Play();
  source.Play();
  // The second Play replaces the main voice: one one-shot and one main voice remain, not three
  // voices.
  EXPECT_EQ(audio.mixer().voiceCount(), 2);
}

TEST_F(AudioSourceTest, NullOutputEndsClipsAfterTheirLengthInFrameTime) {
  AudioSource& source = MakeSource("Sounds");
  source.PlayOneShot(Tone(0.1f));
  Frames(5);  // 0.083 s
  EXPECT_TRUE(source.isPlaying());
  Frames(2);  // 0.117 s
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(audio.mixer().voiceCount(), 0);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingUntilStopped) {
  AudioSource& source = MakeSource("Music", Tone(0.1f));
  source.SetLoop(true);
  source.Play();
  // Thirty frames are 0.5 s, five times the clip's length.
  Frames(30);
  EXPECT_TRUE(source.isPlaying());
  source.SetLoop(false);
  // Clearing the loop flag must reach the voice already playing. Seven frames are 0.117 s, longer
  // than one whole pass, so the clip ends wherever it was.
  Frames(7);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnActivationAndDisablingStops) {
  engine::GameObject& object = engine.CreateObject("Ambience");
  // The object is switched off first, so the clip can be in place before activation triggers play
  // on awake.
  object.SetActive(false);
  auto& source = object.AddComponent<AudioSource>();
  source.SetClip(Tone(2.0f));
  EXPECT_FALSE(source.isPlaying());
  object.SetActive(true);
  EXPECT_TRUE(source.isPlaying());
  source.SetEnabled(false);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, SourceVolumeScalesItsVoicesAndListenerVolumeScalesAll) {
  AudioSource& source = MakeSource("Music", Tone(1.0f, 0.4f));
  source.Play();
  EXPECT_FLOAT_EQ(MixOne(), 0.4f);
  source.SetVolume(0.5f);
  EXPECT_FLOAT_EQ(MixOne(), 0.2f);
  AudioListener::SetVolume(0.5f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
  // 0.4 from the clip, halved by the source and again by the listener, gives 0.1.
  EXPECT_FLOAT_EQ(MixOne(), 0.1f);
  source.PlayOneShot(Tone(1.0f, 0.4f), 0.5f);
  // The one-shot adds 0.4 * 0.5 * 0.5 * 0.5 = 0.05 to the 0.1 still playing, its own scale being
  // multiplied with the other two.
  EXPECT_FLOAT_EQ(MixOne(), 0.15f);
}

TEST_F(AudioSourceTest, VolumesAreClamped) {
  AudioSource& source = MakeSource("Sounds");
  for (auto [set, read] : {std::pair{-1.0f, 0.0f}, std::pair{0.3f, 0.3f}, std::pair{4.0f, 1.0f}}) {
    source.SetVolume(set);
    AudioListener::SetVolume(set);
    EXPECT_FLOAT_EQ(source.volume(), read);
    EXPECT_FLOAT_EQ(AudioListener::volume(), read);
  }
}

TEST_F(AudioSourceTest, PauseHoldsAndUnPauseContinues) {
  AudioSource& source = MakeSource("Sounds", Tone(0.1f));
  source.Play();
  source.Pause();
  // Twenty frames are 0.33 s, over three times the clip's length, so the clip could not resume
  // below if its time ran on during the pause.
  Frames(20);
  EXPECT_FALSE(source.isPlaying());
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  Frames(7);
  EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSourceWithoutSystem, StaysSilentAndSaysSoOnce) {
  engine::Engine engine;
  engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
  engine.LoadSceneNow("Test");
  engine::LogCapture log;
  auto& source = engine.CreateObject("Lonely").AddComponent<AudioSource>();
  source.PlayOneShot(Tone(1.0f));
  source.PlayOneShot(Tone(1.0f));
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "no audio system"), 1);
}

}  // namespace
}  // namespace trailhead::audio
