#pragma once

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::world {

/// Keeps the minimap camera a fixed height above the mission's vehicle; its rotation (looking
/// straight down) and projection stay as authored. Main thread only.
class MiniMapCam : public engine::Component {
 public:
  /// The vehicle, whose transform is followed; taken from the mission controller.
  engine::Ref<engine::GameObject> player;
  engine::Transform* m_Transform = nullptr;
  /// The position last set, world metres.
  glm::vec3 pos{0.0f};

  /// Height above the vehicle, metres.
  static constexpr float HeightM = 20.0f;

  /// Takes the vehicle from the mission controller (engine hook).
  void Start() override;
  /// Moves above the vehicle (engine hook, every frame).
  void Update() override;

 private:
  void FindPlayer();
};

}  // namespace trailhead::world
