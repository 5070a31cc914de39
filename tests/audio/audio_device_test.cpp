#include "platform/audio/audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/audio_system.h"

namespace trailhead::audio {
namespace {

// Here (and in CI) there is no sound card: the device must come up on SDL's dummy driver,
// whose thread still pulls frames at the real-time rate.
TEST(AudioDevice, OpensRealOrDummyAndPullsFromTheMixer) {
  auto mixer = std::make_shared<Mixer>();
  auto device = AudioDevice::Open(mixer);
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->driverName().empty());
  EXPECT_GT(device->bufferFrames(), 0);

  const SourceId source = mixer->AddSource();
  const VoiceId voice = mixer->Play(
      source, AudioClip::Create("short", 1, std::vector<float>(2400, 0.1f)), 1.0f, false);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (mixer->IsVoiceActive(voice) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(mixer->IsVoiceActive(voice)) << "the device never pulled the clip through";
}

TEST(AudioDevice, ReopensAfterClose) {
  for (int i = 0; i < 2; ++i) {
    auto device = AudioDevice::Open(std::make_shared<Mixer>());
    EXPECT_NE(device, nullptr) << "attempt " << i;
  }
}

TEST(AudioSystem, DeviceOutputNeverFailsTheGame) {
  engine::Engine engine;
  AudioSystem audio(engine, AudioSystem::Output::Device);
  EXPECT_EQ(AudioSystem::Current(), &audio);
  EXPECT_FALSE(audio.outputName().empty());
  engine.AddSystem(&audio);
  engine.Frame(1.0 / 60.0);
  engine.RemoveSystem(&audio);
}

}  // namespace
}  // namespace trailhead::audio
