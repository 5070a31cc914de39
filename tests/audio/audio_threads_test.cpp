// The mixer is shared by two threads: the audio thread mixes while the main thread starts,
// stops and turns sources. These tests make both sides busy at once, so that the thread
// sanitizer build sees every path that crosses between them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/mixer.h"
#include "platform/engine/engine.h"

namespace trailhead::audio {
namespace {

std::vector<float> Samples(int frames, float value) {
  return std::vector<float>(static_cast<std::size_t>(frames), value);
}

// Clips whose last reference, wherever it is dropped, records the thread that freed them.
class ClipTracker {
 public:
  std::shared_ptr<const AudioClip> Make(int frames, float value) {
    std::shared_ptr<const AudioClip> clip = AudioClip::Create("tracked", 1, Samples(frames, value));
    using Holder = std::shared_ptr<const AudioClip>;
    auto holder = std::shared_ptr<const Holder>(new Holder(clip), [this](const Holder* inner) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        freedOn_.push_back(std::this_thread::get_id());
      }
      delete inner;
    });
    // An alias: shares the holder's count, so the deleter runs when the mixer lets go.
    return std::shared_ptr<const AudioClip>(holder, clip.get());
  }
  std::vector<std::thread::id> freedOn() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return freedOn_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::thread::id> freedOn_;
};

TEST(MixerThreads, MainThreadControlsSourcesWhileTheAudioThreadMixes) {
  Mixer mixer;
  ClipTracker clips;
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::atomic<bool> outOfRange{false};
  std::thread audioThread([&] {
    std::vector<float> out(256 * Mixer::Channels);
    while (!stop.load()) {
      mixer.Mix(out.data(), 256);
      for (float sample : out) {
        if (!std::isfinite(sample) || std::fabs(sample) > 1.0f) outOfRange = true;
      }
      ++blocks;
    }
  });

  std::vector<SourceId> sources;
  for (int i = 0; i < 4; ++i) sources.push_back(mixer.AddSource());
  const auto loopClip = clips.Make(4800, 0.4f);
  for (int step = 0; step < 3000; ++step) {
    const SourceId source = sources[static_cast<std::size_t>(step) % sources.size()];
    switch (step % 10) {
      case 0:
        mixer.Play(source, loopClip, 1.0f, true);
        break;
      case 1:
      case 2:
        // Short and loud one-shots: they finish on the audio thread, and their sum needs the
        // limiter.
        mixer.Play(source, clips.Make(64 + step % 300, 0.9f), 1.0f, false);
        break;
      case 3:
        mixer.SetSourceVolume(source, static_cast<float>(step % 7) / 6.0f);
        break;
      case 4:
        mixer.SetSourcePitch(source, 0.5f + static_cast<float>(step % 5) * 0.5f);
        break;
      case 5:
        mixer.SetSourcePaused(source, step % 20 == 5);
        break;
      case 6:
        mixer.SetMasterVolume(static_cast<float>(step % 11) / 10.0f);
        break;
      case 7:
        mixer.StopSource(source);
        break;
      case 8:
        EXPECT_LE(mixer.voiceCount(), Mixer::MaxVoices);
        mixer.IsSourcePlaying(source);
        break;
      case 9:
        mixer.Collect();
        if (step % 500 == 9) {
          // A source removed and replaced while its voices may be mid-mix.
          mixer.RemoveSource(source);
          sources[static_cast<std::size_t>(step) % sources.size()] = mixer.AddSource();
        }
        break;
    }
    if (step % 100 == 0) std::this_thread::yield();
  }

  for (SourceId source : sources) mixer.StopSource(source);
  // Once a block has been mixed after every stop, nothing may sound any more.
  const int seen = blocks.load();
  while (blocks.load() < seen + 2) std::this_thread::yield();
  stop = true;
  audioThread.join();
  EXPECT_FALSE(outOfRange) << "a sample left -1..1 or was not finite";
  EXPECT_EQ(mixer.voiceCount(), 0);
  mixer.Collect();
  std::vector<float> out(64 * Mixer::Channels, 1.0f);
  mixer.Mix(out.data(), 64);
  for (float sample : out) EXPECT_EQ(sample, 0.0f);

  // The mixer dropped every one-shot's clip, and always on this thread: the audio thread
  // never frees memory.
  const auto freedOn = clips.freedOn();
  EXPECT_EQ(freedOn.size(), 3000u / 10u * 2u);
  for (const std::thread::id id : freedOn) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_GT(blocks.load(), 0);
}

// The whole path of a game: sources on objects, frames of the engine, and SDL's own audio
// thread (a real device, or the dummy driver without a sound card) pulling from the mixer.
TEST(AudioThreads, SourcesPlayAndStopThroughTheDeviceWhileFramesRun) {
  engine::Engine engine;
  engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
  engine.LoadSceneNow("Test");
  AudioSystem audio(engine, AudioSystem::Output::Device);
  ASSERT_NE(audio.device(), nullptr) << "no audio device, not even SDL's dummy driver";
  engine.AddSystem(&audio);

  std::vector<AudioSource*> sources;
  for (int i = 0; i < 3; ++i) {
    auto& source = engine.CreateObject("Source" + std::to_string(i)).AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(AudioClip::Create("hum", 1, Samples(48000, 0.2f)));
    source.SetLoop(true);
    sources.push_back(&source);
  }
  const auto blip = AudioClip::Create("blip", 1, Samples(480, 0.5f));
  for (int frame = 0; frame < 240; ++frame) {
    AudioSource& source = *sources[static_cast<std::size_t>(frame) % sources.size()];
    switch (frame % 6) {
      case 0:
        source.Play();
        break;
      case 1:
        source.PlayOneShot(blip, 0.5f);
        break;
      case 2:
        source.SetVolume(static_cast<float>(frame % 5) / 4.0f);
        source.SetPitch(0.75f + static_cast<float>(frame % 3) * 0.25f);
        break;
      case 3:
        source.Pause();
        break;
      case 4:
        source.UnPause();
        AudioListener::SetVolume(static_cast<float>(frame % 4) / 3.0f);
        break;
      case 5:
        if (frame % 12 == 5) source.Stop();
        break;
    }
    engine.Frame(1.0 / 60.0);
    // Real time passes, so that the device thread mixes between the frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  for (AudioSource* source : sources) {
    source->UnPause();
    source->Stop();
  }
  AudioListener::SetVolume(1.0f);
  // A one-shot on its own must still be pulled to its end by the device's thread.
  sources[0]->PlayOneShot(blip);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (sources[0]->isPlaying() && std::chrono::steady_clock::now() < deadline) {
    engine.Frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(sources[0]->isPlaying()) << "the device stopped pulling from the mixer";
  engine.Frame(1.0 / 60.0);
  EXPECT_EQ(audio.mixer().voiceCount(), 0);
  engine.RemoveSystem(&audio);
}

}  // namespace
}  // namespace trailhead::audio
