/*
 * Places the emitter behind the jeep each frame and sets its emission rate from the body's speed.
 * Without an active jeep on a non-kinematic body, the rate drops to zero and the emitter stays
 * where it was.
 */
#include "world/dust_trail.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "mission/game_manager.h"
#include "platform/engine/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"

namespace trailhead::world {

void DustTrail::LateUpdate() {
  auto* dust = gameObject().GetComponent<render::ParticleSystem>();
  if (dust == nullptr) return;
  mission::GameManager* manager = mission::GameManager::instance.get();
  engine::GameObject* jeep = manager != nullptr ? manager->vehicleObj.get() : nullptr;
  const auto* body = jeep != nullptr && jeep->activeInHierarchy()
                         ? jeep->GetComponent<physics::Rigidbody>()
                         : nullptr;
  if (body == nullptr || body->isKinematic()) {
    dust->settings.emissionRate = 0.0f;
    return;
  }
  const engine::Transform& at = jeep->transform;
  transform().SetPosition(at.position() - at.forward() * 1.6f + glm::vec3(0.0f, 0.1f, 0.0f));
  const float speed = glm::length(body->velocity());
  // At 8 m/s the share is (8 - 2) / (14 - 2) = 0.5, so 40 puffs per second; below 2 it would be
  // negative and is clamped to 0.
  dust->settings.emissionRate =
      FullRate * std::clamp((speed - CalmMs) / (FullMs - CalmMs), 0.0f, 1.0f);
}

}  // namespace trailhead::world
