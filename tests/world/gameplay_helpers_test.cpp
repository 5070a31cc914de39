/*
 * Exercises the dust trail, the intro camera and the gate watcher against the fixture's jeep while
 * the time scale is 0. Each test puts the jeep into a state by hand, such as kinematic, hidden or
 * parented to a carrier, runs frames and reads what the helper made of it. Offsets are projected
 * on the jeep's own axes, so the checks hold whichever way it faces.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "platform/ui/text.h"
#include "platform/vehicle/follow_camera.h"
#include "tests/world/world_fixture.h"
#include "world/dust_trail.h"
#include "world/gate_watcher.h"
#include "world/intro_camera.h"

namespace trailhead::testing {
namespace {

using world::DustTrail;

class GameplayHelpersTest : public WorldTest {
 protected:
  // Physics held, so that a velocity set by the test is the one the helpers read.
  GameplayHelpersTest() { engine::Time::SetTimeScale(0.0f); }
  // The time scale is static and outlives the fixture, so without this later tests in the same
  // process would run with time stopped.
  ~GameplayHelpersTest() override { engine::Time::SetTimeScale(1.0f); }
};

TEST_F(GameplayHelpersTest, DustRisesBehindTheReleasedJeepWithItsSpeed) {
  engine::GameObject& dustObject = engine.CreateObject("Dust");
  auto& dust = dustObject.AddComponent<render::ParticleSystem>(render::ParticlePreset::Dust);
  dustObject.AddComponent<DustTrail>();
  struct Case {
    bool released;
    bool shown;
    float speedMs;
    float rate;
  };
  // The first and last rows differ from the full-rate row in one flag each, so either flag alone
  // must stop the dust. The middle rows cover the speed: none at 1 m/s, half at 8 and full at 20.
  const Case cases[] = {
      {false, true, 20.0f, 0.0f},  // still riding its carrier
      {true, true, 1.0f, 0.0f},    // below the calm speed
      {true, true, 8.0f, DustTrail::FullRate * 0.5f},
      {true, true, 20.0f, DustTrail::FullRate},
      {true, false, 20.0f, 0.0f},  // hidden while the mission pauses
  };
  for (const Case& c : cases) {
    // The body is set up while the jeep is active; hiding it comes last, just before the frame in
    // which the dust reads it.
    jeep->SetActive(true);
    JeepBody().SetKinematic(!c.released);
    JeepBody().SetVelocity(jeep->transform.forward() * c.speedMs);
    jeep->SetActive(c.shown);
    Frames(1);
    EXPECT_FLOAT_EQ(dust.settings.emissionRate, c.rate)
        << c.released << c.shown << " at " << c.speedMs << " m/s";
  }
  // The last case left the jeep hidden, so it is shown again before the position is checked.
  jeep->SetActive(true);
  Frames(1);
  const glm::vec3 behind = jeep->transform.position() - jeep->transform.forward() * 1.6f;
  EXPECT_LT(
      glm::distance(glm::vec2(dustObject.transform.position().x, dustObject.transform.position().z),
                    glm::vec2(behind.x, behind.z)),
      0.01f)
      << "at the rear wheels";
}

TEST_F(GameplayHelpersTest, TheIntroCameraWatchesTheRideFromTheSideUntilDrivingTakesOver) {
  engine::GameObject& carrier = engine.CreateObject("Carrier");
  // Being parented to the carrier stands for the ride; taking the parent away further down stands
  // for being put down.
  jeep->transform.SetParent(&carrier.transform);
  engine::GameObject& cameraObject = engine.CreateObject("MainCamera");
  auto& follow = cameraObject.AddComponent<vehicle::FollowCamera>();
  follow.SetEnabled(false);
  auto& intro = cameraObject.AddComponent<world::IntroCamera>();
  intro.follow = &follow;
  Frames(1);
  const glm::vec3 toCamera = cameraObject.transform.position() - jeep->transform.position();
  // The dot product with the right vector is the sideways distance in metres, positive on the
  // jeep's right.
  EXPECT_GT(glm::dot(toCamera, jeep->transform.right()), 8.0f) << "beside the carrier";
  EXPECT_GT(toCamera.y, 4.0f) << "above it";

  jeep->transform.SetParent(nullptr);
  Frames(1);
  const glm::vec3 behind = cameraObject.transform.position() - jeep->transform.position();
  // A single frame after the release the sideways offset is already within 1 cm of zero, so the
  // camera must change its place at once and not glide there.
  EXPECT_NEAR(glm::dot(behind, jeep->transform.right()), 0.0f, 0.01f);
  EXPECT_LT(glm::dot(behind, jeep->transform.forward()), -6.0f) << "behind, once put down";
  EXPECT_TRUE(intro.enabled());

  // Being put down was not enough to switch the intro camera off; the enabled follow camera is
  // what does it.
  follow.SetEnabled(true);
  Frames(1);
  EXPECT_FALSE(intro.enabled()) << "the follow camera has the view for good";
}

TEST_F(GameplayHelpersTest, TheIntroCameraKeepsToTheSideThatDoesNotFaceABank) {
  engine::GameObject& carrier = engine.CreateObject("Carrier");
  jeep->transform.SetParent(&carrier.transform);
  engine::GameObject& cameraObject = engine.CreateObject("MainCamera");
  auto& intro = cameraObject.AddComponent<world::IntroCamera>();
  // A steep bank 12 m off the jeep's left, running along its way: seen from the right it
  // would fill the frame behind the carrier.
  engine::GameObject& bank = engine.CreateObject("Bank");
  bank.layer = physics::Layers::Terrain;
  // The box is 20 m wide and centred 22 m to the left, so its near face is at 22 - 10 = 12 m. With
  // a height of 30 m it rises 15 m above the jeep's origin.
  bank.transform.SetPosition(jeep->transform.position() - jeep->transform.right() * 22.0f);
  bank.transform.SetRotation(jeep->transform.rotation());
  bank.AddComponent<physics::BoxCollider>().SetSize({20.0f, 30.0f, 200.0f});
  Frames(2);
  const glm::vec3 toCamera = cameraObject.transform.position() - jeep->transform.position();
  EXPECT_LT(glm::dot(toCamera, jeep->transform.right()), -8.0f) << "between the jeep and the bank";

  // Open ground on both sides: the camera stays where it is rather than flicking back.
  bank.SetActive(false);
  Frames(2);
  const glm::vec3 after = cameraObject.transform.position() - jeep->transform.position();
  EXPECT_LT(glm::dot(after, jeep->transform.right()), -8.0f);
  // No follow camera is made in this test, so nothing takes the view over and the intro camera has
  // to stay on.
  EXPECT_TRUE(intro.enabled());
}

TEST_F(GameplayHelpersTest, TheIntroCameraClimbsSteadilyInANarrowChannel) {
  engine::GameObject& carrier = engine.CreateObject("Carrier");
  jeep->transform.SetParent(&carrier.transform);
  engine::GameObject& cameraObject = engine.CreateObject("MainCamera");
  cameraObject.AddComponent<world::IntroCamera>();
  // Banks 12 m off either side: no side is open, so the camera looks down from higher up.
  for (const float side : {-1.0f, 1.0f}) {
    engine::GameObject& bank = engine.CreateObject("Bank");
    bank.layer = physics::Layers::Terrain;
    // With side at -1 and 1 the centres lie 22 m to the left and right, which leaves a channel 24
    // m wide.
    bank.transform.SetPosition(jeep->transform.position() +
                               jeep->transform.right() * (22.0f * side));
    bank.transform.SetRotation(jeep->transform.rotation());
    bank.AddComponent<physics::BoxCollider>().SetSize({20.0f, 30.0f, 200.0f});
  }
  Frames(2);
  const float early = cameraObject.transform.position().y - jeep->transform.position().y;
  EXPECT_LT(early, 5.5f) << "no jump at the start";
  // Two frames and then 48 more are about three seconds at 16 frames a second. The time scale is 0
  // here, so the climb cannot depend on scaled time.
  Frames(48);
  const float later = cameraObject.transform.position().y - jeep->transform.position().y;
  EXPECT_GT(later, 8.0f);
  EXPECT_LT(later, 11.1f) << "at most the full climb";
}

TEST_F(GameplayHelpersTest, TheGateCountsTheJeepOnceHoweverOftenItEnters) {
  engine::GameObject& gate = engine.CreateObject("Gate");
  auto& label = engine.CreateObject("Label").AddComponent<ui::Text>();
  auto& watcher = gate.AddComponent<world::GateWatcher>();
  watcher.label = &label;
  Frames(1);
  EXPECT_EQ(label.text, "Gate: outside");
  auto& chassis = *jeep->transform.Find("Chassis")->gameObject().GetComponent<physics::Collider>();
  auto& stranger = engine.CreateObject("Crate").AddComponent<physics::BoxCollider>();
  watcher.OnTriggerEnter(stranger);
  EXPECT_EQ(label.text, "Gate: outside") << "only the player's jeep counts";
  watcher.OnTriggerEnter(chassis);
  // Two enters and one exit must end outside. A plain counter would go 1, 2, 1 and still read as
  // inside after the exit.
  watcher.OnTriggerEnter(chassis);  // activated again inside, without a leave
  EXPECT_EQ(label.text, "Gate: inside the gate");
  watcher.OnTriggerExit(chassis);
  EXPECT_EQ(label.text, "Gate: outside");
}

}  // namespace
}  // namespace trailhead::testing
