#include "world/intro_camera.h"

#include <glm/glm.hpp>

#include "mission/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/physics/physics_world.h"

namespace trailhead::world {
namespace {

constexpr unsigned TerrainOnly = 1u << physics::Layers::Terrain;
// How far past the carrier the view is checked for ground rising into it: a slope nearer
// than this, seen from the side, fills the frame like a wall.
constexpr float BackdropCheckM = 45.0f;
// With a slope still close behind the carrier on the better side, the camera climbs up to
// this much higher, so that it looks down onto the water or ground around the carrier
// rather than into the slope; it climbs and sinks at most ClimbRate m/s of real time, so it
// never jumps.
constexpr float MaxClimbM = 6.0f;
constexpr float ClimbRate = 3.0f;

// How open the view from `eye` onto `at` is: the metres of clear line past the carrier, at its
// height, before ground rises into it (BackdropCheckM when none does), or a negative figure
// when ground stands between the camera and the carrier.
float Openness(physics::PhysicsWorld& physics, const glm::vec3& at, const glm::vec3& eye) {
  physics::RaycastHit hit;
  const glm::vec3 toEye = eye - at;
  if (physics.Raycast(at, toEye, glm::length(toEye), &hit, TerrainOnly)) return -1.0f;
  const glm::vec3 away = glm::normalize(glm::vec3(-toEye.x, 0.0f, -toEye.z));
  if (physics.Raycast(at, away, BackdropCheckM, &hit, TerrainOnly)) return hit.distance;
  return BackdropCheckM;
}

}  // namespace

void IntroCamera::LateUpdate() {
  mission::GameManager* manager = mission::GameManager::instance.get();
  if (manager == nullptr || !manager->vehicleObj) return;
  if (manager->isGameOver || (follow && follow->enabled())) {
    SetEnabled(false);
    return;
  }
  const engine::Transform& jeep = manager->vehicleObj->transform;
  const glm::vec3 at = jeep.position() + glm::vec3(0.0f, 1.0f, 0.0f);
  // From the side while it rides; from behind, where driving will look from, once it has
  // been put down at the start.
  const bool riding = jeep.parent() != nullptr;
  const glm::vec3 lift(0.0f, riding ? 4.0f : 2.2f, 0.0f);
  glm::vec3 eye = at - jeep.forward() * 7.0f + lift;
  if (riding) {
    const glm::vec3 side = jeep.right() * 9.0f;
    eye += side * sideSign_;
    // Along a bank the side facing it sees only the slope, or is inside it: ride on the
    // side that looks out over open ground, switching only when it is clearly better so
    // that the view does not flick back and forth.
    engine::Engine* engine = engine::Engine::Current();
    physics::PhysicsWorld* physics =
        engine != nullptr ? engine->FindSystem<physics::PhysicsWorld>() : nullptr;
    if (physics != nullptr) {
      const glm::vec3 other = eye - 2.0f * side * sideSign_;
      const float here = Openness(*physics, at, eye);
      const float there = Openness(*physics, at, other);
      float open = here;
      if (there > here + 10.0f || (here < 0.0f && there >= 0.0f)) {
        sideSign_ = -sideSign_;
        eye = other;
        open = there;
      }
      const float target =
          MaxClimbM * (1.0f - glm::clamp(open, 0.0f, BackdropCheckM) / BackdropCheckM);
      const float step = ClimbRate * engine::Time::unscaledDeltaTime();
      climbM_ += glm::clamp(target - climbM_, -step, step);
    }
    eye.y += climbM_;
  }
  transform().SetPosition(eye);
  transform().LookAt(at);
}

}  // namespace trailhead::world
