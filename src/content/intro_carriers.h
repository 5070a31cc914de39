#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/render_settings.h"

namespace trailhead::engine {
class GameObject;
}  // namespace trailhead::engine

namespace trailhead::content {

/// How far apart the waypoints of an intro path are, metres. The carrier closes a share of
/// its distance to the waypoint ahead each frame and heads on once within a metre of it, so
/// waypoints this close keep its pace steady instead of surging and slowing at each one.
constexpr float IntroWaypointSpacingM = 0.5f;

/// A waypoint path for an intro carrier: a smooth curve through `controlPoints` (local to
/// `parent`, at least two), resampled into children "Waypoint 1", "Waypoint 2"... every
/// IntroWaypointSpacingM. The points are where the carrier's origin rides: on the water
/// surface for the ferry, on the ground for the transporter. Main thread.
engine::GameObject& BuildWaypointPath(const std::string& name, engine::GameObject* parent,
                                      const std::vector<glm::vec3>& controlPoints);

/// The intro set-up of a mode, built INACTIVE for the mission controller to switch on:
/// "StartScens" (Jungle: a river ferry), "StartScens2" (Desert: a dusty orange transporter
/// truck) or "StartScens3" (Snow: the transporter in red, snow on its cab). It holds the
/// carrier, an object with the carrier's model and its `world::AIShip` and no children (the
/// vehicle rides as its only child, 1.2 m above its origin), and "Waypoints", the path used
/// when the level gives none, starting at the carrier. The carrier's origin sits on the
/// water line or the road. Main thread, while a scene is being built or is active.
engine::GameObject& BuildIntroSetup(render::Environment mode);

}  // namespace trailhead::content
