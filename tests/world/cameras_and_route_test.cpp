/*
 * Runs frames with the jeep in different places and reads back what the route line and the cameras
 * made of it. The route tests give the line a planner grid and drive the jeep on between frames,
 * so that a redraw shows as a new first point. The camera tests place the jeep, run frames and
 * compare the camera's pose with one worked out by hand. Results are read after a frame has run,
 * because the components do their work during it.
 */
#include <gtest/gtest.h>

#include <memory>

#include <glm/gtc/epsilon.hpp>

#include "platform/nav/route_planner.h"
#include "platform/render/line_renderer.h"
#include "world/camera_rotate.h"
#include "world/mini_map_cam.h"
#include "world/nav_mesh_path_draw.h"
#include "world/slow_mo_camera.h"
#include "world_fixture.h"

namespace trailhead::testing {
namespace {

// Compares axis by axis, so points up to about 1.7 tolerances apart can still match.
bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
  return glm::all(glm::epsilonEqual(a, b, tolerance));
}

glm::vec2 Ground(const glm::vec3& p) { return {p.x, p.z}; }

class RouteLineTest : public WorldTest {
 protected:
  RouteLineTest() {
    engine::GameObject& object = engine.CreateObject("RouteLine");
    auto planner = std::make_shared<nav::RoutePlanner>();
    // 100 cells of 2 m from -100 reach +100 on both axes, so the parking point (60, 80) and the
    // pick-up (-50, 40) lie on the grid.
    planner->BuildGrid({-100.0f, -100.0f}, 100, 100, 2.0f);
    object.AddComponent<nav::NavAgent>().planner = planner;
    line = &object.AddComponent<render::LineRenderer>();
    route = &object.AddComponent<world::NavMeshPathDraw>();
  }

  // The jeep drives along +X by 0.1 m a frame, so every redraw starts somewhere new.
  void Drive(int frames) {
    for (int i = 0; i < frames; ++i) {
      jeep->transform.Translate({0.1f, 0.0f, 0.0f}, true);
      engine.Frame(1.0 / 60.0);
    }
  }

  render::LineRenderer* line = nullptr;
  world::NavMeshPathDraw* route = nullptr;
};

TEST_F(RouteLineTest, RidesOnTheVehicleAndRedrawsAboutOnceASecond) {
  Drive(1);
  EXPECT_EQ(route->gameObject().parent(), jeep);
  EXPECT_TRUE(Near(route->transform().localPosition(), glm::vec3(0.0f)));
  EXPECT_EQ(route->target.get(), level->parkingPoint.get());

  int redraws = 0;
  glm::vec3 lastStart(-1000.0f);
  // 600 frames of 1/60 s make 10 s, which is where the bounds of 9 and 10 redraws come from.
  for (int frame = 0; frame < 600; ++frame) {
    Drive(1);
    // A line that was not redrawn keeps its first point and is skipped. The jeep moves 0.1 m a
    // frame, a hundred times the tolerance, so a real redraw is not missed.
    if (line->points.empty() || Near(line->points.front(), lastStart)) continue;
    ASSERT_GE(line->positionCount(), 2) << "frame " << frame;
    ++redraws;
    lastStart = line->points.front();
    EXPECT_LT(glm::distance(Ground(lastStart), Ground(jeep->transform.position())), 0.01f);
    EXPECT_LT(glm::distance(Ground(line->points.back()), glm::vec2(60.0f, 80.0f)), 0.01f);
  }
  EXPECT_GE(redraws, 9);
  EXPECT_LE(redraws, 10);
}

TEST_F(RouteLineTest, ANewTargetShowsAtTheNextRedraw) {
  Drive(62);  // past the first redraw
  ASSERT_GE(line->positionCount(), 2);
  const glm::vec2 parking{60.0f, 80.0f};
  ASSERT_LT(glm::distance(Ground(line->points.back()), parking), 0.01f);

  engine::GameObject& pickUp = Point("PickUp", {-50.0f, 0.0f, 40.0f});
  route->ChangeTarget(&pickUp);
  int framesUntilShown = 0;
  // The cap of 120 frames ends the loop if the new target never shows; the bounds below then fail.
  while (glm::distance(Ground(line->points.back()), parking) < 0.01f && framesUntilShown < 120) {
    Drive(1);
    ++framesUntilShown;
  }
  // More than 50 frames means that ChangeTarget did not redraw at once. At most 61 is one second
  // of 60 frames and one to spare.
  EXPECT_GT(framesUntilShown, 50);
  EXPECT_LE(framesUntilShown, 61);
  EXPECT_LT(glm::distance(Ground(line->points.back()), glm::vec2(-50.0f, 40.0f)), 0.01f);
}

TEST_F(WorldTest, MinimapCameraStaysTwentyMetresAboveTheVehicle) {
  engine::GameObject& camera = engine.CreateObject("MiniMapCamera");
  const glm::quat down = engine::EulerToQuat({90.0f, 0.0f, 0.0f});
  camera.transform.SetRotation(down);
  camera.AddComponent<world::MiniMapCam>();
  for (const glm::vec3& at : {glm::vec3(0, 0, 0), glm::vec3(12, 3, -40), glm::vec3(-5, 1, 7)}) {
    jeep->transform.SetPosition(at);
    Frames(1);
    EXPECT_TRUE(Near(camera.transform.position(), at + glm::vec3(0.0f, 20.0f, 0.0f)));
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(glm::abs(glm::dot(camera.transform.rotation(), down)), 1.0f, 1e-5f);
  }
}

TEST_F(WorldTest, SlowOrbitCirclesTheVehicleClockwiseSeenFromAboveAndLooksAtIt) {
  jeep->transform.SetPosition({10.0f, 0.0f, 10.0f});
  engine::GameObject& camera = engine.CreateObject("MainCamera");
  camera.transform.SetPosition({10.0f, 4.0f, 0.0f});  // 10 m behind, looking along +Z
  camera.AddComponent<world::SlowMoCamera>().speed = 90.0f;
  Frames(16);  // one second
  // A quarter turn clockwise moves the camera from behind (−Z) to the left (−X).
  EXPECT_TRUE(Near(camera.transform.position(), {0.0f, 4.0f, 10.0f}, 1e-2f));
  const glm::vec3 toJeep = glm::normalize(jeep->transform.position() - camera.transform.position());
  EXPECT_TRUE(Near(camera.transform.forward(), toJeep, 1e-4f));
}

TEST_F(WorldTest, SlowOrbitOutsideGameplayTakesTheTargetOfTheOrbitCameraBesideIt) {
  const struct {
    const char* name;
    bool authoredTarget;  // false: the orbit camera makes its own "Cam Target"
  } cases[] = {{"authored", true}, {"made by the orbit camera", false}};
  for (const auto& c : cases) {
    engine::GameObject& camera = engine.CreateObject("MenuCamera");
    camera.SetActive(false);
    camera.transform.SetPosition({0.0f, 3.0f, -8.0f});
    auto& slowMo = camera.AddComponent<world::SlowMoCamera>();
    slowMo.inGameplay = false;
    auto& orbit = camera.AddComponent<world::CameraRotate>();
    if (c.authoredTarget) orbit.targetObject = &Point("Display", {0.0f, 1.0f, 0.0f});
    camera.SetActive(true);
    Frames(2);
    // Has to stop the test here: two null targets would pass the equality check below.
    ASSERT_TRUE(orbit.targetObject) << c.name;
    EXPECT_EQ(slowMo.target.get(), orbit.targetObject.get()) << c.name;
    EXPECT_NE(slowMo.target.get(), jeep) << c.name << ": the mission's vehicle is not its target";
    engine.Destroy(camera);
    Frames(1);
  }
}

}  // namespace
}  // namespace trailhead::testing
