/*
 * Runs the shake component on a real engine and reads the camera's local position after each
 * frame. Added stress sets the size of the offset and drains away with time. The offset goes on
 * top of the pose the camera has in that frame, so other components can keep moving it.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/render/camera_shake.h"
#include "tests/engine/engine_fixture.h"

namespace trailhead::testing {
namespace {

using engine::GameObject;

using Shake = EngineTest;

TEST_F(Shake, StressShakesTheCameraAndFadesWithinASecond) {
  GameObject& rig = engine.CreateObject("Rig");
  GameObject& camera = engine.CreateObject("Camera", &rig);
  camera.transform.SetLocalPosition({0, 2, -5});
  auto& shake = camera.AddComponent<render::CameraShake>();
  EXPECT_EQ(render::CameraShake::Instance(), &shake);
  Seconds(0.1);
  render::CameraShake::Instance()->AddStress(0.7f);
  float largest = 0.0f;
  for (int i = 0; i < 20; ++i) {
    engine.Frame(1.0 / 60.0);
    largest =
        std::max(largest, glm::length(camera.transform.localPosition() - glm::vec3(0, 2, -5)));
  }
  EXPECT_GT(largest, 0.01f);
  // 0.49 is 0.7 squared. 1.8 is a little over the square root of 3, about 1.73, which covers all
  // three axes at their limit.
  EXPECT_LE(largest, shake.maxOffsetM * 0.49f * 1.8f) << "scaled by stress squared";
  Seconds(1.0);
  EXPECT_EQ(shake.stress(), 0.0f);
  EXPECT_EQ(camera.transform.localPosition(), glm::vec3(0, 2, -5)) << "back where it was";

  shake.AddStress(5.0f);
  EXPECT_EQ(shake.stress(), 1.0f);
}

TEST_F(Shake, ShakesAroundAPoseSetByAnotherComponentThisFrame) {
  struct Mover : engine::Component {
    void LateUpdate() override {
      // Moves the pose by a whole unit each frame, so shaking around an older pose would put x off
      // by a unit or more.
      transform().SetLocalPosition({static_cast<float>(++frames), 0, 0});
    }
    int frames = 0;
  };
  GameObject& camera = engine.CreateObject("Camera");
  auto& mover = camera.AddComponent<Mover>();
  auto& shake = camera.AddComponent<render::CameraShake>();
  Seconds(0.1);
  shake.AddStress(1.0f);
  for (int i = 0; i < 10; ++i) {
    engine.Frame(1.0 / 60.0);
    EXPECT_NEAR(camera.transform.localPosition().x, static_cast<float>(mover.frames),
                shake.maxOffsetM * 1.01f);
  }
}

}  // namespace
}  // namespace trailhead::testing
