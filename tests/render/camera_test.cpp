/*
 * Checks by numbers how the camera maps between world and screen, along with its target size, its
 * choice as main camera and its frustum. The mapping tests pass a fixed 1280 by 720 target, so the
 * display does not affect them. The world has X to the right, Y up and Z forward; a screen point
 * is in pixels from the top left, with y down and the depth along the view in z.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/render/frustum.h"
#include "platform/render/view_size.h"

namespace trailhead::render {
namespace {

constexpr glm::vec2 Target{1280.0f, 720.0f};

// A camera on a fresh engine, at the origin looking down +Z unless moved.
class CameraMath : public ::testing::Test {
 protected:
  CameraMath() {
    engine.RegisterScene("Empty", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Empty");
    object = &engine.CreateObject("Camera");
    camera = &object->AddComponent<Camera>();
  }
  engine::Engine engine;
  // Both point at things made by the engine above; the fixture does not delete them.
  engine::GameObject* object = nullptr;
  Camera* camera = nullptr;
};

TEST_F(CameraMath, LeftHandedWorldAppearsUnmirrored) {
  struct Case {
    const char* what;
    glm::vec3 world;
    glm::vec2 expectSign;  // screen offset from the centre: x right, y down
  };
  const Case cases[] = {
      {"straight ahead", {0, 0, 10}, {0, 0}},
      {"to the right (+X)", {3, 0, 10}, {1, 0}},
      {"to the left (-X)", {-3, 0, 10}, {-1, 0}},
      {"above (+Y)", {0, 3, 10}, {0, -1}},
  };
  for (const bool ortho : {false, true}) {
    camera->orthographic = ortho;
    for (const Case& c : cases) {
      const glm::vec3 screen = camera->WorldToScreenPoint(c.world, Target);
      // The centre is (640, 360), so (3, 0, 10) must land at an x above 640, and (0, 3, 10) at a y
      // below 360, since y runs down.
      const glm::vec2 offset = glm::vec2(screen) - Target * 0.5f;
      for (int axis = 0; axis < 2; ++axis) {
        // A sign of 0 asks for no shift on that axis. Otherwise the product is positive only on
        // the expected side, and the 50 pixels keep a rounding error from passing as a shift.
        if (c.expectSign[axis] == 0.0f) {
          EXPECT_NEAR(offset[axis], 0.0f, 1e-3f) << c.what << (ortho ? " ortho" : "");
        } else {
          EXPECT_GT(offset[axis] * c.expectSign[axis], 50.0f) << c.what << (ortho ? " ortho" : "");
        }
      }
      EXPECT_NEAR(screen.z, 10.0f, 1e-3f) << c.what;
    }
  }
}

TEST_F(CameraMath, TurnedCameraKeepsItsRightOnTheRight) {
  // Looking down -Z from +Z: the world's -X is now on the camera's right.
  object->transform.SetPosition({0, 0, 10});
  object->transform.LookAt({0, 0, 0});
  EXPECT_GT(camera->WorldToScreenPoint({-3, 0, 0}, Target).x, Target.x * 0.5f + 50.0f);
  EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 0}, Target).z, 10.0f, 1e-3f);
  // A point behind the camera has a negative depth.
  EXPECT_LT(camera->WorldToScreenPoint({0, 0, 20}, Target).z, 0.0f);
}

TEST_F(CameraMath, ScreenPointsAndRaysRoundTrip) {
  object->transform.SetPosition({4, 2, -3});
  object->transform.LookAt({0, 0, 12});
  camera->fieldOfView = 50.0f;
  for (const glm::vec3 world : {glm::vec3(0, 0, 12), glm::vec3(3, 1, 8), glm::vec3(-6, -2, 30)}) {
    const glm::vec3 screen = camera->WorldToScreenPoint(world, Target);
    const Ray ray = camera->ScreenPointToRay(glm::vec2(screen), Target);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    const glm::vec3 toPoint = world - ray.origin;
    // The cross product of two unit vectors is as long as the sine of their angle, so it is also
    // near 0 for a ray pointing the opposite way. The dot product below rules that out.
    EXPECT_LT(glm::length(glm::cross(ray.direction, glm::normalize(toPoint))), 1e-3f);
    EXPECT_GT(glm::dot(ray.direction, toPoint), 0.0f);
    // screen.z carries the depth; without it a pixel would stand for a whole ray and not for one
    // point.
    EXPECT_LT(glm::distance(camera->ScreenToWorldPoint(screen, Target), world), 1e-2f);
  }
}

TEST_F(CameraMath, ViewportRectPlacesTheCentreInsideIt) {
  camera->rect = {0.5f, 0.0f, 0.5f, 0.5f};  // the top right quarter
  const glm::vec3 screen = camera->WorldToScreenPoint({0, 0, 5}, Target);
  // The rect starts at 0.5 and is 0.5 wide, so its centre is at 0.5 + 0.25 = 0.75 of the width, or
  // 960 pixels. Down the screen it is at 0 + 0.25, or 180 pixels from the top.
  EXPECT_NEAR(screen.x, Target.x * 0.75f, 1e-3f);
  EXPECT_NEAR(screen.y, Target.y * 0.25f, 1e-3f);
}

TEST_F(CameraMath, TargetSizeFollowsTheRenderTextureOrTheScreen) {
  // Each size is set while the earlier ones stay in place, which shows the precedence: texture
  // over request over window.
  engine.display().window = {800, 600};
  EXPECT_EQ(camera->targetSize(), glm::vec2(800, 600));
  engine.display().requestedRender = {400, 300};
  EXPECT_EQ(camera->targetSize(), glm::vec2(400, 300));
  camera->targetTexture = std::make_shared<RenderTexture>(256, 128);
  EXPECT_EQ(camera->targetSize(), glm::vec2(256, 128));
  EXPECT_EQ(camera->targetTexture->uiTexture()->renderTargetId, camera->targetTexture->id());
}

TEST(ViewSize, KeepsTheWindowsShapeAndStaysInsideTheRequest) {
  struct Case {
    engine::Resolution window;
    engine::Resolution request;
    glm::ivec2 expected;
  };
  // The request's height counts and the width follows from the window's shape: 480x360 in 1280x720
  // gives 360 * 1280 / 720 = 640, and 960x720 in 2400x1080 gives 720 * 2400 / 1080 = 1600.
  const Case cases[] = {
      {{1280, 720}, {0, 0}, {1280, 720}},        // no request: the window
      {{1280, 720}, {640, 360}, {640, 360}},     // same shape: as asked
      {{1280, 720}, {480, 360}, {640, 360}},     // a 4:3 request in a 16:9 window
      {{2400, 1080}, {960, 720}, {1600, 720}},   // "720 lines" asked for a 4:3 desktop
      {{1280, 720}, {4000, 3000}, {1280, 720}},  // never above the window
      {{2400, 1080}, {1600, 720}, {1600, 720}},
  };
  for (const Case& c : cases) {
    engine::DisplayState display;
    display.window = c.window;
    display.requestedRender = c.request;
    EXPECT_EQ(ViewSize(display), c.expected) << c.request.width << "x" << c.request.height << " in "
                                             << c.window.width << "x" << c.window.height;
  }
}

TEST_F(CameraMath, MainIsTheEnabledCameraTaggedMainCamera) {
  // The camera is enabled but has no tag yet, so it does not count.
  EXPECT_EQ(Camera::main(), nullptr);
  object->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraMath, FrustumKeepsWhatIsInViewOnly) {
  const Frustum frustum = Frustum::FromViewProjection(camera->ViewProjection(Target));
  EXPECT_TRUE(frustum.IntersectsSphere({0, 0, 10}, 1.0f));
  EXPECT_FALSE(frustum.IntersectsSphere({0, 0, -10}, 1.0f));   // behind
  EXPECT_FALSE(frustum.IntersectsSphere({0, 0, 2000}, 1.0f));  // past the far plane
  EXPECT_FALSE(frustum.IntersectsSphere({100, 0, 10}, 1.0f));  // far to the side
  // This sphere reaches forward to z = -10 + 10.5 = 0.5, in front of the camera, while radius 1
  // around the same centre ends at -9.
  EXPECT_TRUE(frustum.IntersectsSphere({0, 0, -10}, 10.5f));   // big enough to reach in
}

}  // namespace
}  // namespace trailhead::render
