#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "content/level_definition.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/mesh.h"

namespace trailhead::physics {
class TerrainData;
}
namespace trailhead::vehicle {
class CarController;
}

namespace trailhead::content {

/// The rocks strewn over rough ground and the puddles on mud, in one mesh in the level's frame,
/// the same for the same seed. Any thread.
render::Mesh GroundPatchMesh(const physics::TerrainData& terrain,
                             const std::vector<LevelGroundPatch>& patches, int mode,
                             std::uint32_t seed);

/// A fence's look along its points on the ground: posts and two rails, in the level's frame.
/// Any thread.
render::Mesh FenceMesh(const physics::TerrainData& terrain, const LevelFence& fence, int mode);

/// Holds back the jeep whose wheels stand on the level's mud or rough ground: before each
/// physics step, a force against its ground speed for each wheel on such ground, as
/// `GroundDrags` gives for the kind, scaled by the jeep's mass. Main thread.
class LevelGroundDrag final : public engine::Component {
 public:
  std::vector<LevelGroundPatch> patches;
  std::shared_ptr<const physics::TerrainData> terrain;

  /// The deceleration the ground would give a jeep at `speedMps` with these wheel centres
  /// (world points) and this wheel radius; 0 off the patches. Any thread.
  float DecelerationMps2(const std::vector<glm::vec3>& wheelCentres, float wheelRadiusM,
                         float speedMps) const;

  /// Finds the jeep and pushes against it (engine hook, each physics step).
  void FixedUpdate() override;

 private:
  engine::Ref<vehicle::CarController> car_;
};

}  // namespace trailhead::content
