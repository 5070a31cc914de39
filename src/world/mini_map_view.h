#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/render/line_renderer.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace trailhead::world {

/// A heading-up view of the ground around a point: map offsets are metres, x to the right
/// of the heading and y ahead along it. Any thread.
struct MapFrame {
  glm::vec2 centreXZ{0.0f};
  /// Yaw of the heading, radians: 0 looks along +Z, a quarter turn along +X.
  float headingRad = 0.0f;

  /// The yaw a forward vector points at on the ground; 0 for a vector straight up or down.
  static float HeadingOf(const glm::vec3& forward);
  glm::vec2 ToMap(const glm::vec3& world) const;
  glm::vec2 ToWorldXZ(glm::vec2 map) const;
};

/// The route as the map draws it: from the jeep itself to the end of the planned corners,
/// leaving out the corners already passed (the plan is refreshed only now and then, so its
/// first corner lags behind a moving jeep). Without corners it runs straight to
/// `destination`, so the line never vanishes while there is somewhere to go. Any thread.
std::vector<glm::vec3> RouteFromJeep(const glm::vec3& jeep, const std::vector<glm::vec3>& corners,
                                     const std::optional<glm::vec3>& destination);
/// Length along the ground (x, z), metres.
float GroundLengthM(const std::vector<glm::vec3>& points);
/// The parts of a polyline (map units) that lie inside a disc of `radius` about the origin.
std::vector<std::vector<glm::vec2>> ClipToDisc(const std::vector<glm::vec2>& line, float radius);
/// "85 m" up to a kilometre, then "1.2 km".
std::string DistanceLabel(float metres);

/// The square of ground a baked map picture covers, top of the picture toward +Z.
struct MapArea {
  glm::vec2 minXZ{0.0f};
  float sizeM = 0.0f;
};

/// The minimap: a round, heading-up view of the level around the viewpoint (the minimap
/// camera, kept over the jeep), drawn from a picture of the level baked once at load, with the
/// route from the jeep to the destination over it, marks at the checkpoints, a flag at the
/// destination (pinned to the rim while it is off the map) and the jeep as an arrow in the
/// middle. Fills its object's rect with the largest disc it holds. Main thread only.
class MiniMapView final : public ui::Graphic {
 public:
  /// The map's centre; the jeep's own position when empty.
  engine::Ref<engine::GameObject> viewpoint;
  /// Found from the mission controller when empty.
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::GameObject> destination;
  std::vector<engine::Ref<engine::GameObject>> checkpoints;
  /// The planned route (its points, world metres, and its width, metres, drawn to scale).
  engine::Ref<render::LineRenderer> route;
  /// Shows the distance along the route; may be empty.
  engine::Ref<ui::Text> distanceText;
  /// The baked picture and what it covers; without it the disc is plain `groundColor`.
  std::shared_ptr<const render::UiTexture> map;
  MapArea mapArea;
  glm::vec4 groundColor{0.36f, 0.55f, 0.30f, 1.0f};
  /// Metres from the centre to the rim.
  float radiusM = 45.0f;

  /// The view as it stands: centre and heading.
  MapFrame frame() const;
  /// The route drawn now, world metres, from the jeep on.
  std::vector<glm::vec3> CurrentRoute() const;

  /// Finds the mission's jeep, destination and checkpoints; writes the distance (engine hook).
  void Update() override;
  void Draw(ui::DrawContext& context) override;

 private:
  void FindMissionObjects();
};

}  // namespace trailhead::world
