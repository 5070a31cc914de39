#pragma once

#include <memory>
#include <string>

#include "content/level_definition.h"
#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/render/material.h"

namespace trailhead::physics {
class TerrainData;
}

namespace trailhead::content {

/// The builders of a level's objects, each under `parent` (the level root, at the origin).
/// Main thread.
class LevelObjects {
 public:
  LevelObjects(engine::GameObject& parent, const physics::TerrainData& terrain)
      : parent_(parent), terrain_(terrain) {}

  /// An empty object standing at a pose, `heightM` above the ground (or the water).
  engine::GameObject& Pose(const std::string& name, const LevelPose& pose);
  /// "IntroPath" with one "Waypoint i" child per point, on the ground or the water.
  engine::GameObject& IntroPath(const std::vector<glm::vec2>& points);
  /// A water plane with a "Fail" trigger under its surface.
  engine::GameObject& Water(const LevelWater& water, float surfaceM, int index,
                            std::shared_ptr<render::Material> material);
  /// Tagged "CheckPoint": its pose 0.6 m above the ground is the respawn, under an arch.
  engine::GameObject& Checkpoint(const LevelBox& box, int index);
  /// Tagged "AreaTrigger": its first child is the content, authored inactive.
  engine::GameObject& AreaTrigger(const LevelAreaTrigger& area, int index);
  /// Tagged "PickPoint", with a marker on the ground.
  engine::GameObject& PickUpZone(const LevelBox& box, int index);
  /// A sliding gate with `mission::DoorAnim`, an animator ("open") and a kinematic leaf.
  engine::GameObject& Door(const LevelDoor& door, int index);
  /// "Prop i": a low-poly prop on the ground with trigger colliders and `world::PropScript`.
  engine::GameObject& Prop(const LevelProp& prop, int index);
  /// "Pedestrian i": a policeman looping his path (`nav::PathFollower`), with a 3 m trigger
  /// zone, a solid kinematic body, `world::PoliceManWalker` and `world::PoliceHitDetect`.
  engine::GameObject& Pedestrian(const LevelPedestrian& pedestrian, int index);
  /// "Fence i": posts and rails along the points, a static box collider per panel.
  engine::GameObject& FenceLine(const LevelFence& fence, int mode, int index);
  /// "Bridge i": an arched plank deck between its ends with rails each side, every piece a
  /// static box collider, so that the jeep drives across and cannot slip off into the water.
  engine::GameObject& Bridge(const LevelBridge& bridge, int index);
  /// "ParkingPoint", tagged so, authored inactive.
  engine::GameObject& Parking(const LevelBox& box);
  /// "Destination": the set-piece beyond the far end of the parking bay, facing it. Scenery
  /// only: the mission ends in the bay, in front of it.
  engine::GameObject& Destination(const LevelDestination& destination, const LevelBox& parking);

 private:
  engine::GameObject& Place(const std::string& name, const LevelPose& pose, float lift);
  void Fence(engine::GameObject& gate, float side, float fromM, float lengthM);

  engine::GameObject& parent_;
  const physics::TerrainData& terrain_;
};

/// The gate's animator: "Closed" and "Open" states, bool "open" between them, the bone named
/// "Door" sliding `travelM` sideways over `seconds`.
engine::AnimatorController SlidingDoorController(float travelM, float seconds);

}  // namespace trailhead::content
