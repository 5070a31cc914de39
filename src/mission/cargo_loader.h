#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "mission/item_script.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace trailhead::physics {
class BoxCollider;
}

namespace trailhead::mission {

/// Keeps a level's cargo parked beside the start until the jeep has been set down there and
/// its body released (the intro is over), then loads the pieces onto the jeep's bed and lets
/// them go as light dynamic bodies; from then on only the real physics keeps them there. A
/// jeep that is moved in one go (a reset, a respawn at a checkpoint) takes its cargo along.
/// Main thread only.
class CargoLoader : public engine::Component {
 public:
  /// Authored: the level's start pose, and the pieces in loading order.
  engine::Ref<engine::GameObject> startPos;
  std::vector<engine::Ref<engine::GameObject>> pieces;
  /// How near the start (metres, on the ground plane) the released jeep must be.
  float startReachM = 10.0f;

  /// The pieces are on a jeep.
  bool loaded() const { return loaded_; }
  /// The jeep loaded, or nullptr.
  engine::GameObject* jeep() const { return jeep_.get(); }

  /// Engine hook: watches the jeep before each physics step.
  void FixedUpdate() override;

  /// The mission's vehicle when a mission runs, else the first body tagged "Player".
  static engine::GameObject* FindJeep();
  /// Sizes a piece's trigger volume: it spans the piece and reaches down through the pieces
  /// below (`heightAboveBed`, metres) into the chassis.
  static void FitVolume(physics::BoxCollider& volume, const glm::vec3& piece, float heightAboveBed);

 private:
  void Load(engine::GameObject& jeep);

  engine::Ref<engine::GameObject> jeep_;
  glm::vec3 lastJeepPosition_{0.0f};
  unsigned lastResetCount_ = 0;
  bool loaded_ = false;
};

/// Edge lengths of one piece of a kind, metres: width (x), height (y), depth (z).
glm::vec3 CargoPieceSize(DeliveryItem kind);

}  // namespace trailhead::mission
