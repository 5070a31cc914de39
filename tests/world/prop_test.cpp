#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "mission/sound_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/mixer.h"
#include "platform/engine/log.h"
#include "platform/render/camera_shake.h"
#include "world/new_behaviour_script.h"
#include "world/prop_script.h"
#include "world_fixture.h"

namespace trailhead::testing {
namespace {

// 15 s at the fixture's frame length.
constexpr int RestoreFrames = 240;
const glm::vec3 PropAt{0.0f, 0.5f, 20.0f};
const glm::vec3 Away{0.0f, 0.5f, -40.0f};

// A barrel in the jeep's way, a shaking camera that keeps its stress (so that each knock's
// share can be read), and a sound manager whose hit clip lasts longer than any test, so that
// the mixer's voices count the hit sounds played.
class PropTest : public WorldTest {
 protected:
  PropTest() : audio(engine, audio::AudioSystem::Output::Null) {
    engine.AddSystem(&audio);
    engine::GameObject& sounds = engine.CreateObject("SoundManager");
    auto& soundManager = sounds.AddComponent<mission::SoundManager>();
    auto& effects = engine.CreateObject("Sounds", &sounds).AddComponent<audio::AudioSource>();
    effects.SetPlayOnAwake(false);
    soundManager.soundsAudioSource = &effects;
    soundManager.hitClip = audio::AudioClip::Create(
        "hitClip", 1, std::vector<float>(audio::AudioClip::SampleRate * 60, 0.0f));
    shake = &engine.CreateObject("Camera").AddComponent<render::CameraShake>();
    shake->decayPerSecond = 0.0f;
    jeep->transform.SetPosition(Away);
  }
  ~PropTest() override {
    mission::SoundManager::instance = nullptr;
    engine.RemoveSystem(&audio);
  }

  world::PropScript& MakeProp(bool triggerColliders) {
    engine::GameObject& object = engine.CreateObject("Barrel");
    object.transform.SetPositionAndRotation(PropAt, engine::EulerToQuat({0.0f, 30.0f, 0.0f}));
    for (const glm::vec3& size : {glm::vec3(1.0f), glm::vec3(0.6f, 1.4f, 0.6f)})
      object.AddComponent<physics::BoxCollider>().SetSize(size);
    for (auto* collider : object.GetComponents<physics::Collider>())
      collider->SetTrigger(triggerColliders);
    auto& prop = object.AddComponent<world::PropScript>();
    Frames(1);
    return prop;
  }

  // Sets the jeep loose toward the barrel for half a second, then holds it away from it.
  // Returns the frame in which the barrel was knocked over, or 0.
  int RunInto(const world::PropScript& prop) {
    const bool wasLoose = static_cast<bool>(prop.rb);
    jeep->transform.SetPosition(PropAt + glm::vec3(0.0f, 0.0f, 4.0f));
    JeepBody().SetUseGravity(false);
    JeepBody().SetKinematic(false);
    JeepBody().SetVelocity({0.0f, 0.0f, -6.0f});
    int knockFrame = 0;
    for (int i = 0; i < 8; ++i) {
      Frames(1);
      if (knockFrame == 0 && !wasLoose && prop.rb) knockFrame = engine::Time::frameCount();
    }
    JeepBody().SetKinematic(true);
    jeep->transform.SetPosition(Away);
    Frames(1);
    return knockFrame;
  }

  // Runs up to the frame before the restore is due, then the frame itself.
  void ExpectRestoredAt(const world::PropScript& prop, int frame) {
    while (engine::Time::frameCount() < frame - 1) Frames(1);
    EXPECT_TRUE(prop.rb) << "restored early";
    Frames(1);
    EXPECT_FALSE(prop.rb) << "not restored 15 s after the knock";
  }

  int HitSounds() { return audio.mixer().voiceCount(); }

  static int Bodies(const world::PropScript& prop) {
    return static_cast<int>(prop.gameObject().GetComponents<physics::Rigidbody>().size());
  }

  static bool AllTriggers(const world::PropScript& prop) {
    for (const auto& collider : prop.m_colliders) {
      if (!collider->isTrigger()) return false;
    }
    return true;
  }

  audio::AudioSystem audio;
  render::CameraShake* shake = nullptr;
};

struct AuthoredProp {
  const char* name;
  bool triggerColliders;
  int hitSounds;
  int stressLogLines;
};

class PropKnockTest : public PropTest, public ::testing::WithParamInterface<AuthoredProp> {};

TEST_P(PropKnockTest, KnocksLooseThenStandsAtItsStartPoseWithTriggersAfterFifteenSeconds) {
  const AuthoredProp& authored = GetParam();
  world::PropScript& prop = MakeProp(authored.triggerColliders);
  const glm::vec3 startPos = prop.transform().position();
  const glm::quat startRot = prop.transform().rotation();
  ASSERT_EQ(prop.m_colliders.size(), 2u);
  engine::LogCapture log;

  const int knockFrame = RunInto(prop);
  ASSERT_NE(knockFrame, 0) << "the jeep never knocked the prop over";
  EXPECT_EQ(Bodies(prop), 1);
  EXPECT_FLOAT_EQ(shake->stress(), world::PropScript::ShakeStress);
  EXPECT_EQ(HitSounds(), authored.hitSounds);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "StressReceiver at Props Script"),
            authored.stressLogLines);
  for (const auto& collider : prop.m_colliders) EXPECT_FALSE(collider->isTrigger());

  // Flung far off, it still comes back to exactly where and how it stood.
  prop.rb->SetVelocity({25.0f, 8.0f, 0.0f});
  prop.rb->SetAngularVelocity({3.0f, 1.0f, 2.0f});
  Frames(32);
  EXPECT_GT(glm::distance(prop.transform().position(), startPos), 5.0f);
  ExpectRestoredAt(prop, knockFrame + RestoreFrames);
  EXPECT_EQ(prop.transform().position(), startPos);
  // The transform renormalises every rotation it is given, which may move the last bit.
  EXPECT_TRUE(glm::all(glm::epsilonEqual(prop.transform().rotation(), startRot, 1e-6f)));
  EXPECT_EQ(Bodies(prop), 0);
  EXPECT_TRUE(AllTriggers(prop));

  Frames(16);
  EXPECT_EQ(prop.transform().position(), startPos) << "it should stand still again";

  // Standing again, it can be knocked over again.
  EXPECT_NE(RunInto(prop), 0);
  EXPECT_TRUE(prop.rb);
  EXPECT_EQ(HitSounds(), 1 + (authored.triggerColliders ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Authored, PropKnockTest,
                         ::testing::Values(AuthoredProp{"TriggerColliders", true, 1, 0},
                                           AuthoredProp{"SolidColliders", false, 0, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PropTest, ASecondTouchWhileLooseChangesNothingAndTheRestoreKeepsItsTime) {
  world::PropScript& prop = MakeProp(true);
  const int knockFrame = RunInto(prop);
  ASSERT_NE(knockFrame, 0);
  Frames(16 * 5);

  // Back in its way while it is still loose.
  engine::LogCapture log;
  prop.transform().SetPosition(PropAt);
  RunInto(prop);
  EXPECT_EQ(Bodies(prop), 1);
  EXPECT_EQ(HitSounds(), 1);
  EXPECT_FLOAT_EQ(shake->stress(), world::PropScript::ShakeStress);
  EXPECT_FALSE(log.Contains("StressReceiver"));

  ExpectRestoredAt(prop, knockFrame + RestoreFrames);
  EXPECT_TRUE(AllTriggers(prop));
}

TEST_F(PropTest, TouchesByAnythingButThePlayersVehicleAreIgnored) {
  world::PropScript& prop = MakeProp(true);
  jeep->tag = "Traffic";
  jeep->transform.Find("Chassis")->gameObject().tag = "Traffic";
  EXPECT_EQ(RunInto(prop), 0);
  EXPECT_FALSE(prop.rb);
  EXPECT_EQ(HitSounds(), 0);
  EXPECT_FLOAT_EQ(shake->stress(), 0.0f);
  EXPECT_TRUE(AllTriggers(prop));
}

TEST_F(PropTest, TheAuthoringHelperListsTheActiveDestructibleProps) {
  engine::GameObject& first = engine.CreateObject("Crate");
  first.tag = "destructibleProp";
  engine::GameObject& hidden = engine.CreateObject("Hidden crate");
  hidden.tag = "destructibleProp";
  hidden.SetActive(false);
  engine.CreateObject("Rock").tag = "Untagged";
  auto& helper = engine.CreateObject("Helper").AddComponent<world::NewBehaviourScript>();
  helper.objs.emplace_back(jeep);

  helper.DoThis();
  ASSERT_EQ(helper.objs.size(), 1u);
  EXPECT_EQ(helper.objs.front().get(), &first);
}

}  // namespace
}  // namespace trailhead::testing
