/*
 * Checks that one `SoundManager` survives scene loads and that its effects and music can be
 * controlled apart. The fixture's scene builders call `Make`, which wires a manager to two child
 * audio sources, one for effects and one for looping music. The first scene is loaded in the
 * constructor, so a test starts with `first` in place and moves time on with `Frames`.
 */
#include <gtest/gtest.h>

#include "mission/sound_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/synth.h"
#include "platform/engine/engine.h"

namespace trailhead::mission {
namespace {
using engine::GameObject;

// An engine with a silent audio output that still plays clips through to their end.
class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManagerTest() : audio(engine, audio::AudioSystem::Output::Null) {
    engine.AddSystem(&audio);
    // The builder runs while its scene loads, so `first` is set by the load below; the second
    // scene's builder waits until a test loads it.
    engine.RegisterScene("First", {[this](engine::Scene&) { first = Make("SoundManager"); }, {}});
    engine.RegisterScene("Second", {[this](engine::Scene&) { second = Make("Copy"); }, {}});
    engine.LoadSceneNow("First");
  }
  ~SoundManagerTest() override { engine.RemoveSystem(&audio); }

  SoundManager* Make(const char* name) {
    GameObject& object = GameObject::Create(name);
    auto& manager = object.AddComponent<SoundManager>();
    auto& sounds = GameObject::Create("Sounds", &object).AddComponent<audio::AudioSource>();
    sounds.SetPlayOnAwake(false);
    auto& music = GameObject::Create("Music", &object).AddComponent<audio::AudioSource>();
    music.SetClip(audio::Synth::Render("bipClip"));
    // Without the loop the clip could run out, and the checks that music is still playing would
    // depend on its length.
    music.SetLoop(true);
    manager.soundsAudioSource = &sounds;
    manager.bgAudioSource = &music;
    manager.buttonClickClip = audio::Synth::Render("buttonClickClip");
    manager.coinsCounting = audio::Synth::Render("coinsCounting");
    return &manager;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(1.0 / 60.0);
  }

  engine::Engine engine;
  audio::AudioSystem audio;
  SoundManager* first = nullptr;
  SoundManager* second = nullptr;
};

TEST_F(SoundManagerTest, ASecondManagerRemovesItsObjectAndTheFirstStaysRegistered) {
  // The handle tells whether the component still exists, which a raw pointer could not after the
  // scene change.
  engine::Ref<SoundManager> kept(first);
  engine.LoadScene("Second");
  Frames(2);
  EXPECT_TRUE(kept);
  EXPECT_EQ(SoundManager::instance.get(), kept.get());
  // The newcomer's whole object must go, not just its component, or its own music source would
  // remain.
  EXPECT_EQ(GameObject::Find("Copy"), nullptr);
  EXPECT_TRUE(kept->bgAudioSource->isPlaying()) << "the music goes on across the load";
}

TEST_F(SoundManagerTest, StopCutsEveryOverlappingEffect) {
  first->PlayOneShotClip(first->buttonClickClip);
  first->PlayOneShotClip(first->coinsCounting);
  Frames(1);
  ASSERT_TRUE(first->soundsAudioSource->isPlaying());
  first->StopOneShotClip();
  // Read with no frame in between: the stop takes effect at once, and for both clips.
  EXPECT_FALSE(first->soundsAudioSource->isPlaying());
  EXPECT_TRUE(first->bgAudioSource->isPlaying()) << "the music source is another source";
}

TEST_F(SoundManagerTest, MusicVolumeLeavesTheEffectsAlone) {
  first->SetSoundFx(0.8f);
  first->SetMusicFx(0.0f);
  EXPECT_FLOAT_EQ(first->bgAudioSource->volume(), 0.0f);
  EXPECT_FLOAT_EQ(first->soundsAudioSource->volume(), 0.8f);
}

}  // namespace
}  // namespace trailhead::mission
